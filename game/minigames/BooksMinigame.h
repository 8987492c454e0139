#pragma once
// Books on a shelf pressed in a secret order: a click on a book's area
// fades its normal image out for a quarter second (its second image shows
// beneath), a press of the book due next advances the order, any other
// press starts it over, and the puzzle is solved once the whole key has
// been pressed. Clicks are refused while a book is pressed; activation
// restarts the order. Main thread only.
#include <array>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
}

namespace game {

class CBooksMinigame : public CMinigame {
public:
    static constexpr int kMaxBooks = 10;

    struct Book {
        qe::CSceneObject* normal = nullptr;
        qe::CSceneObject* second = nullptr;
        qe::CAreaObject* area = nullptr;
        CPressLook press;
    };

    void Init() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    bool IsSolved() const { return m_Solved; }
    int GetBookCount() const { return m_Count; }
    int GetCorrectPresses() const { return m_Order.GetProgress(); }

private:
    int BookAt(const bf::CPoint& point) const;

    std::array<Book, kMaxBooks> m_Books;
    CPressOrder m_Order;
    int m_Count = 1;
    bool m_Animating = false;
    bool m_Solved = false;
    qe::RecordName m_Sound;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
