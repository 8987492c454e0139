/*
 * Tracks which piece is hovered or held, as two indices that hand over to each other.
 */
#include "game/minigames/kit/CarryAndSnap.h"

namespace game {

void CCarry::Reset()
{
    m_Held = kNone;
    m_Hovered = kNone;
}

void CCarry::Hover(int piece, const bf::CVector2& position, const bf::CPoint& point)
{
    m_Hovered = piece;
    // A piece at (100, 50) hovered from (110, 60) keeps the offset (-10, -10), so a pointer at
    // (120, 60) carries it to (110, 50).
    bf::CPoint at;
    at.SetFromVector2(position);
    m_Offset = at.Sub(point);
}

bool CCarry::TakeUp()
{
    if (m_Hovered == kNone)
        return false;
    m_Held = m_Hovered;
    m_Hovered = kNone;
    return true;
}

void CCarry::PutDown()
{
    m_Hovered = m_Held;
    m_Held = kNone;
}

bool IsWithinSnap(const bf::CVector2& position, const bf::CVector2& place, float distance)
{
    return position.Subtract(place).Length() <= distance;
}

} // namespace game
