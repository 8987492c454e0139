#include "game/shell/Branch.h"

namespace game {

void CBranch::LogoEntry::Init()
{
    m_DisplayTime = 1000;
    m_FadeTime = 200;
}

} // namespace game
