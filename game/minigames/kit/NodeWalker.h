#pragma once
// The walkers' shared piece: a marker that moves over a fixed graph, one
// timed move at a time to a neighbouring node picked by a click close
// enough to it. The move is counted in whole milliseconds, so that its end
// falls on the same frame however the frame times add up. Main thread only.
#include "core/Geometry.h"

namespace game {

class CNodeWalker {
public:
    // A move from one scene point to another lasting length ms (at least 1).
    void Start(const bf::CVector2& from, const bf::CVector2& to, int length);
    // Ends a move at once where it stands; the target stays.
    void Stop() { m_Elapsed = -1; }
    // Stands still on the point.
    void Place(const bf::CVector2& at);
    bool IsMoving() const { return m_Elapsed >= 0; }
    // Adds delta ms to a running move; true at the step that ends it, which
    // leaves the walker on its target.
    bool Step(int delta);
    // Where the marker is now: along the move, or on the target when still.
    bf::CVector2 GetPosition() const;
    const bf::CVector2& GetTarget() const { return m_Target; }

private:
    bf::CVector2 m_Start;
    bf::CVector2 m_Target;
    int m_Length = 1;
    int m_Elapsed = -1;
};

// Whether a click at point picks the node at position: within radius, the
// radius itself counting only when inclusive.
bool PicksNode(const bf::CPoint& point, const bf::CVector2& position, float radius, bool inclusive);

} // namespace game
