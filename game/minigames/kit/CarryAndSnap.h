#pragma once
// Carrying one of a puzzle's pieces at the pointer and snapping it into its
// place. The piece under the pointer is the hovered one, and the offset of
// its position from the pointer is kept then, so a piece taken up does not
// jump to the pointer; a piece put down anywhere but its place stays the
// hovered one and can be taken up again at once. Pieces are numbered by the
// puzzle; the carry only remembers which. Main thread only.
#include "core/Geometry.h"

namespace game {

class CCarry {
public:
    static constexpr int kNone = -1;

    // Nothing carried or hovered.
    void Reset();
    int GetHeld() const { return m_Held; }
    int GetHovered() const { return m_Hovered; }
    bool IsCarrying() const { return m_Held != kNone; }
    // The piece at position lies under the point; the offset is taken from
    // the position truncated to whole units.
    void Hover(int piece, const bf::CVector2& position, const bf::CPoint& point);
    void ClearHover() { m_Hovered = kNone; }
    // The hovered piece is taken up; false when none is hovered.
    bool TakeUp();
    // Where the carried piece goes for the pointer at point.
    bf::CPoint CarriedTo(const bf::CPoint& point) const { return point.Add(m_Offset); }
    // The carried piece lies where it is, hovered.
    void PutDown();
    // The carried piece went into its place: nothing carried or hovered.
    void Placed() { Reset(); }

private:
    int m_Held = kNone;
    int m_Hovered = kNone;
    bf::CPoint m_Offset;
};

// A piece at position snaps into place when it lies at most distance from it.
bool IsWithinSnap(const bf::CVector2& position, const bf::CVector2& place, float distance);

} // namespace game
