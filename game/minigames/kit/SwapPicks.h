#pragma once
// The two-pick swap the swapping puzzles share: a first pick selects an
// item, picking it again clears the selection, and picking another one
// asks for the two to swap (the selection clears). Main thread only.

namespace game {

class CSwapPicks {
public:
    static constexpr int kNone = -1;
    enum Outcome { Selected, Cleared, Swap };

    // A pick of item; on Swap, other is the item selected before.
    Outcome Pick(int item, int& other);
    int GetSelected() const { return m_Selected; }
    void Clear() { m_Selected = kNone; }

private:
    int m_Selected = kNone;
};

} // namespace game
