#include "game/shell/MoreGamesLinkTable.h"

namespace game {

void MoreGamesLinkTable::Init()
{
    m_Areas.fill(bf::CRect());
    for (std::u16string& link : m_Links)
        link.clear();
}

void MoreGamesLinkTable::Destroy()
{
    for (std::u16string& link : m_Links)
        std::u16string().swap(link);
}

} // namespace game
