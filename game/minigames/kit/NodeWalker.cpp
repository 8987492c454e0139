/*
 * Moves a marker along a straight line by elapsed milliseconds and tests clicks against a node's
 * radius. An elapsed time of -1 means standing still.
 */
#include "game/minigames/kit/NodeWalker.h"

#include <algorithm>
#include <cmath>

namespace game {

void CNodeWalker::Start(const bf::CVector2& from, const bf::CVector2& to, int length)
{
    m_Start = from;
    m_Target = to;
    // A length of 0 would make GetPosition divide by zero.
    m_Length = std::max(length, 1);
    m_Elapsed = 0;
}

void CNodeWalker::Place(const bf::CVector2& at)
{
    m_Start = m_Target = at;
    m_Elapsed = -1;
}

bool CNodeWalker::Step(int delta)
{
    if (m_Elapsed < 0)
        return false;
    // A negative delta counts as 0, and the sum stops at the length: 90 of 100 ms plus 30 gives
    // 100 and ends the move.
    m_Elapsed = std::min(m_Elapsed + std::max(delta, 0), m_Length);
    if (m_Elapsed < m_Length)
        return false;
    m_Elapsed = -1;
    return true;
}

bf::CVector2 CNodeWalker::GetPosition() const
{
    if (m_Elapsed < 0)
        return m_Target;
    const float share = float(m_Elapsed) / float(m_Length);
    return bf::CVector2(m_Start.x + (m_Target.x - m_Start.x) * share, m_Start.y + (m_Target.y - m_Start.y) * share);
}

bool PicksNode(const bf::CPoint& point, const bf::CVector2& position, float radius, bool inclusive)
{
    const float dx = float(point.x) - position.x, dy = float(point.y) - position.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    return inclusive ? distance <= radius : distance < radius;
}

} // namespace game
