#pragma once
// An equation of three digit wheels joined by two signs and an answer:
// wheel 1, sign 1, wheel 2, sign 2, wheel 3 = answer, multiplication taken
// before addition and subtraction. A click on a wheel's area rolls its digit
// on; when a click makes the equation true, the level's lock slides half a
// second to the right and disappears, then the signs and the answer change
// to the next equation and the wheels go back to 0. The third true equation
// solves the puzzle.
//
// Every activation starts again at the first equation, and Init and every
// Activate set every look of the scene (locks, "open" marks, signs, answer,
// wheels) to the level the logic is at, so a scene left in the middle of the
// puzzle, or restored from a save, never shows one equation while another
// is checked. A lock caught sliding by a change of view goes back home with
// the others. Main thread only.
#include <array>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/StandardMinigame.h"

namespace qe {
class CAreaObject;
class CGroupObject;
}

namespace game {

class CCalcMinigame : public CStandardMinigame {
public:
    static constexpr int kWheels = 3;
    static constexpr int kLevels = 3;
    // The lock's slide: its length in scene units and its time.
    static constexpr float kSlideLength = 128;
    static constexpr float kSlideTime = 500;

    struct Wheel {
        CImageSet digits;
        qe::CAreaObject* area = nullptr;
        int digit = 0;
        void Show(int shown);
    };

    // The value of a, b, c under the operation code (0 to 8), with
    // multiplication first; any other code gives 0.
    static int Evaluate(int code, int a, int b, int c);

    void Init() override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    int GetLevel() const { return m_Level; }
    int GetDigit(int wheel) const { return m_Wheels[size_t(wheel)].digit; }
    bool IsSliding() const { return m_Sliding != nullptr; }

protected:
    void RestartTransientState() override;
    qe::CSceneObject* FindHintObject(const qe::RecordName& item) override;

private:
    struct Lock {
        qe::CSceneObject* image = nullptr;
        bf::CVector2 home;
        qe::CSceneObject* open = nullptr;
    };

    int WheelAt(const bf::CPoint& point) const;
    bool EquationHolds() const;
    void CompleteLevel();
    // The locks, marks, signs and answer of the level (0 to 2), the lock
    // that slides put back home, the wheels at 0.
    void ShowLevel(int level);

    std::array<Wheel, kWheels> m_Wheels;
    std::array<int, kLevels> m_Codes{};
    std::array<int, kLevels> m_Answers{};
    // The locks that slide away after the first and the second equation.
    std::array<Lock, 2> m_Locks;
    // Sign 1 ("plus", "mult") and sign 2 ("mult", "minus"): look 0 for the
    // first and third equation, look 1 for the second.
    CImageSet m_Sign1;
    CImageSet m_Sign2;
    CImageSet m_Answer;
    int m_Level = 0;
    qe::CSceneObject* m_Sliding = nullptr;
    bf::CVector2 m_SlideStart;
    float m_Progress = 0;
    qe::RecordName m_WheelSound;
    qe::RecordName m_LockSound;
};

} // namespace game
