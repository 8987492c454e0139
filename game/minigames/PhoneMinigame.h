#pragma once
// A telephone keypad: ten digit keys, a star key that clears the number
// and a back key that takes the last digit away. A pressed digit key's up
// image fades out for a quarter second (its down image shows beneath) and
// clicks are refused meanwhile. The number, oldest digit first, is tested
// against the key after each digit, and a match solves the puzzle once;
// a tenth digit that does not match empties the number. Main thread only.
#include <array>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
}

namespace game {

class CPhoneMinigame : public CMinigame {
public:
    static constexpr int kSlots = 10;
    static constexpr int kStar = 10;
    static constexpr int kBack = 11;

    struct CKey {
        qe::CSceneObject* up = nullptr;
        qe::CSceneObject* down = nullptr;
        qe::CAreaObject* area = nullptr;
        CPressLook press;
    };

    void Init() override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint&) override { return false; }

    // The typed number, oldest digit first, equals the key.
    bool TestNumber() const;
    bool IsSolved() const { return m_Solved; }
    bool IsBusy() const { return m_Busy; }
    int GetCount() const { return m_Count; }
    // The digit in slot (0 the newest), -1 for none.
    int GetSlot(int slot) const { return m_Slots[size_t(slot)]; }

private:
    // The key (0 to 9, kStar, kBack) whose area's rectangle holds the scene
    // point, its right and bottom edges outside; -1 for none.
    int KeyAt(const bf::CPoint& point) const;
    void ClearNumber();

    std::array<int, kSlots> m_Slots{};
    std::array<CKey, 12> m_Keys;
    int m_Count = 0;
    bool m_Busy = false;
    bool m_Solved = false;
    qe::CSceneView* m_View = nullptr;
    int m_Key = -1;
    qe::RecordName m_Sound;
};

} // namespace game
