#pragma once
// An intercom keypad: keys 0 to 9 (each drawn by its pressed image, which
// shows for a quarter second after a press and is also the key's click
// area) and a display of up to ten digits, the newest on the right. The
// digits typed since the display was cleared are tested after every press
// and solve the puzzle when they read as the key. An entry of "count"
// digits that is wrong plays the "wrong" clip, when one is given, and the
// display clears when it ends; without a clip the next digit clears the
// display and is lost with it. Activation clears the display. Main thread
// only.
#include <array>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/Minigame.h"

namespace qe {
class CClipObject;
}

namespace game {

class CDomofonMinigame : public CMinigame {
public:
    static constexpr int kSlots = 10;

    struct Display {
        int digit = -1;
        CImageSet images;
    };
    struct Key {
        qe::CSceneObject* pressed = nullptr;
        CPressLook press;
    };

    void Init() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    bool IsCodeRight() const;
    bool IsSolved() const { return m_Solved; }
    int GetEntered() const { return m_Entered; }
    int GetDigitCount() const { return m_DigitCount; }
    // The digit at display slot (0 the newest), -1 for none.
    int GetDisplayDigit(int slot) const { return m_Display[size_t(slot)].digit; }
    bool IsWrongClipRunning() const { return m_WrongCountdown > 0; }

private:
    bool IsTakingInput() const { return !m_Animating && !m_Solved && m_WrongCountdown <= 0; }
    int KeyAt(const bf::CPoint& point) const;
    void ClearDisplay();
    void ShowDisplay();

    std::array<Display, kSlots> m_Display;
    std::array<Key, 10> m_Keys;
    int m_Entered = 0;
    bool m_Animating = false;
    bool m_Solved = false;
    int m_DigitCount = 4;
    int m_Key = -1;
    int m_WrongCountdown = 0;
    qe::RecordName m_Sound;
    qe::CClipObject* m_WrongClip = nullptr;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
