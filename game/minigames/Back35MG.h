#pragma once
// Fifteen loose fragments lie in a pile ("1a" .. "15a" in the group
// "parts"); a click takes one up, the mouse carries it (its placed image
// "1" .. "15" follows the pointer) and the next click puts it down. Put
// down within 10 units of its place it snaps in with "23_put_element" and
// stays; otherwise it lies where it was put down and can be taken up again.
// All fifteen in place solve the puzzle. The places and the pile are read
// once, when the puzzle is set up, so leaving the scene always gives back
// the whole pile and the empty picture, wherever fragments were dropped.
// Nothing is saved. Main thread only.
#include <array>

#include "game/minigames/kit/CarryAndSnap.h"
#include "game/minigames/kit/StandardMinigame.h"

namespace game {

class Back35MG : public CStandardMinigame {
public:
    static constexpr int kFragments = 15;
    static constexpr int kGroups = 3;
    static constexpr float kSnapDistance = 10;
    // Where the carried fragment's position may go, in scene units.
    static constexpr int kCarryLeft = 225, kCarryRight = 1150, kCarryTop = 50, kCarryBottom = 575;

    class Fragment {
    public:
        enum State { InPile = 2, Carried = 4, Placed = 8, PlacedBySkip = 16 };

        Fragment() = default;
        virtual ~Fragment() = default;

        void Set(qe::CSceneObject* loose, qe::CSceneObject* placed, int group);
        // Back on the pile, the picture's place empty.
        void Restart();
        void TakeUp();
        // Snaps into place when near enough; otherwise lies where it is.
        bool Drop();
        void PlaceBySkip();
        void Draw(bf::CRenderer& renderer) const;

        bool IsInPlay() const { return m_State == InPile || m_State == Carried; }
        bool IsHit(const bf::CPoint& point) const;
        State GetState() const { return m_State; }
        int GetGroup() const { return m_Group; }
        qe::CSceneObject* GetLoose() const { return m_Loose; }
        qe::CSceneObject* GetPlaced() const { return m_Placed; }
        const bf::CVector2& GetTarget() const { return m_Target; }
        const bf::CVector2& GetPile() const { return m_Pile; }

    private:
        qe::CSceneObject* m_Loose = nullptr;
        qe::CSceneObject* m_Placed = nullptr;
        bf::CVector2 m_Target;
        bf::CVector2 m_Pile;
        State m_State = InPile;
        int m_Group = 0;
    };

    void Init() override;
    void Deactivate() override;
    void Draw(bf::CRenderer& renderer) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    const Fragment& GetFragment(int index) const { return m_Fragments[size_t(index)]; }
    int GetCarried() const { return m_Carry.GetHeld(); }
    int GetPlacedCount(int group) const { return m_PlacedCounts[size_t(group)]; }

protected:
    void RestartTransientState() override { Restart(); }
    void ArrangeSolved() override;
    qe::CSceneObject* FindHintObject(const qe::RecordName&) override { return m_Cover; }

private:
    void Restart();
    void DropCarried();

    std::array<Fragment, kFragments> m_Fragments;
    std::array<int, kGroups> m_PlacedCounts{};
    CCarry m_Carry;
    qe::CSceneObject* m_Cover = nullptr;
    bool m_Playable = true;
};

} // namespace game
