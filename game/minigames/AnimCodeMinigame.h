#pragma once
// A combination lock of rolling wheels: each wheel is a set of frame images
// in the scene, a click on its area rolls it on by two frames (the second
// about 100 ms after the first), and the lock opens when a roll ends with
// the wheels' frames, read as a decimal number from the first wheel, equal
// to the key. Clicks and hover are refused while a wheel rolls; every
// activation turns the wheels back to frame 0. Main thread only.
#include <array>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
}

namespace game {

class CAnimCodeMinigame : public CMinigame {
public:
    static constexpr int kMaxWheels = 10;
    static constexpr int kMaxFrames = 20;
    // The second step comes once a roll has run longer than this.
    static constexpr int kStepTime = 100;

    struct Wheel {
        CImageSet frames;
        qe::CAreaObject* area = nullptr;
        CPressLook roll;
        int frame = 0;
        void Step();
    };

    void Init() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    bool IsSolved() const { return m_Solved; }
    bool IsAnimating() const { return m_Animating; }
    int GetWheelCount() const { return m_WheelCount; }
    int GetFrameCount() const { return m_Frames; }
    int GetFrame(int wheel) const { return m_Wheels[size_t(wheel)].frame; }

private:
    int WheelAt(const bf::CPoint& point) const;
    int64_t EnteredValue() const;

    std::array<Wheel, kMaxWheels> m_Wheels;
    int m_WheelCount = 4;
    int m_Frames = kMaxFrames;
    bool m_Animating = false;
    bool m_Solved = false;
    int m_Key = -1;
    qe::RecordName m_Sound;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
