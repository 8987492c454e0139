/*
 * Holds one pick until the next decides between clearing and swapping.
 */
#include "game/minigames/kit/SwapPicks.h"

namespace game {

CSwapPicks::Outcome CSwapPicks::Pick(int item, int& other)
{
    if (m_Selected == kNone) {
        m_Selected = item;
        return Selected;
    }
    if (m_Selected == item) {
        m_Selected = kNone;
        return Cleared;
    }
    // The other two outcomes leave other untouched.
    other = m_Selected;
    m_Selected = kNone;
    return Swap;
}

} // namespace game
