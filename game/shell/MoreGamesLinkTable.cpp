/*
 * Scans the areas in file order and keeps the index found in m_Hit, from which OpenSelectedLink
 * later takes the address.
 */
#include "game/shell/MoreGamesLinkTable.h"

namespace game {

std::u16string MoreGamesLinkTable::HitTest(const bf::CPoint& point)
{
    const float px = static_cast<float>(point.x), py = static_cast<float>(point.y);
    for (int i = 0; i < m_Count; ++i) {
        const bf::CRectF& area = m_Areas[i];
        if (area.x <= px && px < area.x + area.width && area.y <= py && py < area.y + area.height) {
            m_Hit = i;
            return m_Links[i];
        }
    }
    m_Hit = -1;
    return std::u16string();
}

} // namespace game
