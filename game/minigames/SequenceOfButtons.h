#pragma once
// Buttons pressed in a set order: a press shows the button's down image; a
// press of the button due next counts, a wrong one lets every button spring
// back up a quarter second later and the order starts again. Solved after
// "count" right presses; a key shorter than that keeps its last button due.
// Activation restarts the order and looks the buttons up again. Main thread
// only.
#include <array>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
}

namespace game {

class CSequenceOfButtons : public CMinigame {
public:
    static constexpr int kMaxButtons = 10;
    // The buttons spring back once a wrong press is older than this.
    static constexpr int kReleaseTime = 250;

    struct CButton {
        qe::CSceneObject* up = nullptr;
        qe::CSceneObject* down = nullptr;
        qe::CAreaObject* area = nullptr;
    };

    void Init() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    bool IsSolved() const { return m_Solved; }
    int GetButtonCount() const { return m_Count; }
    int GetProgress() const { return m_Order.GetProgress(); }
    bool IsButtonDown(int index) const;

private:
    // Reads the arguments and looks the buttons up, all up.
    void Setup();
    int ButtonAt(const bf::CPoint& point) const;
    void ReleaseAll();

    std::array<CButton, kMaxButtons> m_Buttons;
    CPressOrder m_Order;
    int m_Count = 1;
    bool m_Solved = false;
    CPressLook m_Release;
    qe::RecordName m_Sound;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
