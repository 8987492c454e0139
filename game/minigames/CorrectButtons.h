#pragma once
// Toggle buttons: a click on a button's area flips it between up (its
// normal image) and down (its down image), and the puzzle is solved at the
// click that makes the pattern of down buttons equal the key, one '1' or
// '0' per button. With "select" the minigame draws a hover image over the
// button under the pointer itself, placed by the view that shows the scene.
// Activation puts every button up. Main thread only.
#include <array>

#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
}

namespace game {

class CCorrectButtons : public CMinigame {
public:
    static constexpr int kMaxButtons = 15;

    struct Button {
        qe::CSceneObject* normal = nullptr;
        qe::CSceneObject* down = nullptr;
        qe::CSceneObject* hover = nullptr;
        qe::CAreaObject* area = nullptr;
        int isDown = 0;
        bool hovered = false;
        void Reset();
        void Toggle();
    };

    void Init() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Draw(bf::CRenderer& renderer) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    bool IsPatternRight() const;
    bool IsSolved() const { return m_Solved; }
    int GetButtonCount() const { return m_Count; }
    const Button& GetButton(int index) const { return m_Buttons[size_t(index)]; }

private:
    int ButtonAt(const bf::CPoint& point) const;
    // Whether button index must be down: key character '1'; a key shorter
    // than the buttons wants the rest up.
    bool WantsDown(int index) const;

    std::array<Button, kMaxButtons> m_Buttons;
    int m_Count = 1;
    bool m_Solved = false;
    bool m_Select = false;
    qe::RecordName m_Sound;
    qe::RecordName m_Key;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
