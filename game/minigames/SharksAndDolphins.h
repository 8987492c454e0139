#pragma once
// A timed reaction game in ten lanes of water. The start button
// ("button_ready") begins a 60-second countdown in which waves of dolphins
// and sharks rise in random lanes, stay half a second and sink again; a
// click on a dolphin scores a point, one on a shark costs three (never
// below 0). A lane's mask (the water's edge in front of it) shields the
// part of an animal still under water. A countdown that ends with at least
// kWinningScore points solves the puzzle a second later; otherwise the game
// waits for the last animal to go down and shows its start button again.
// Waves come 2 to 3 s apart, grow from 2 to at most 9 animals and stop once
// the next would come less than 1.5 s before the end.
//
// Everything shown is a scene object the scene draws; the minigame hides,
// shows, moves and fades them. Nothing is saved: after a load, and at any
// activation while no countdown runs, every object takes the waiting look
// (start button shown, displays and lights off), whatever flags the scene
// restored. Leaving the scene only pauses a running countdown. The win is
// reported once; the quick-solve achievement counts from the last
// activation. Main thread only.
#include <array>
#include <vector>

#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/StandardMinigame.h"

namespace game {

class CSharksAndDolphins : public CStandardMinigame {
public:
    static constexpr int kLanes = 10;
    static constexpr int kCountdown = 60000;
    // Any remaining time above kCountdown means that no countdown runs.
    static constexpr int kNoCountdown = 100500;
    static constexpr int kWinningScore = 20;
    static constexpr int kFinishDelay = 1000;
    static constexpr int kMaxFrame = 300;
    // How far below its resting height an animal starts, and its life: it
    // rises in the first third, stays in the second and sinks in the last.
    static constexpr float kDepth = 95;
    static constexpr float kLife = 1500;
    static constexpr float kHitTime = 1000;
    // No wave is sent less than this before the end.
    static constexpr int kLastWaveMargin = 1500;

    // A display of one decimal digit: images "0" to "9" of its group.
    struct CDigit {
        CImageSet images;
        int value = 0;
        // Shows the image of the value; a value outside 0..9 hides them all.
        void Show(int shown);
    };

    struct CLane {
        qe::CSceneObject* dolphinImage = nullptr;
        qe::CSceneObject* sharkImage = nullptr;
        qe::CSceneObject* mask = nullptr;
        // The image in use; null until the lane is first used.
        qe::CSceneObject* animal = nullptr;
        // ms; -1 when free / not hit.
        float life = -1;
        float hit = -1;
        float x = 0;
        float y = 0;
        float sharkBase = 0;
        float dolphinBase = 0;
        bool dolphin = false;

        bool IsUp() const { return animal && life >= 0; }
        float Base() const { return dolphin ? dolphinBase : sharkBase; }
    };

    void Init() override;
    void Update() override;
    bool OnMouseDown(const bf::CPoint&) override { return true; }
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseUp(const bf::CPoint&) override { return true; }
    bool OnMouseMove(const bf::CPoint&) override { return false; }

    bool IsCountingDown() const { return m_Remaining <= kCountdown; }
    bool IsFinishing() const { return m_Finishing; }
    int GetScore() const { return m_Score; }
    int GetRemaining() const { return m_Remaining; }
    int GetNextWaveDelay() const { return m_NextWaveDelay; }
    const CLane& GetLane(int index) const { return m_Lanes[size_t(index)]; }
    // 0 score tens, 1 score units, 2 clock tens, 3 clock units.
    const CDigit& GetDigit(int index) const { return m_Digits[size_t(index)]; }
    const qe::RecordName& GetOutSound() const { return m_OutSound; }
    const qe::RecordName& GetOkSound() const { return m_OkSound; }
    const qe::RecordName& GetFailSound() const { return m_FailSound; }

protected:
    void RestartTransientState() override;
    qe::CSceneObject* FindHintObject(const qe::RecordName&) override;

private:
    enum { ScoreTens, ScoreUnits, ClockTens, ClockUnits };

    // Start button shown, in-game look, displays, separator and lights off,
    // the animals of the lanes not in use hidden at their resting place.
    void ShowWaitingLooks();
    void StartCountdown();
    void BackToStart();
    void SendWave();
    // Steps the animals by dt; whether any animal was up.
    bool AnimateLanes(float dt);
    void ShowScore();
    void ShowClock(int remaining);
    void SetLightsAlpha(float red, float green, float yellow);

    std::array<CDigit, 4> m_Digits;
    qe::CSceneObject* m_Separator = nullptr;
    qe::CSceneObject* m_Label = nullptr;
    qe::CSceneObject* m_LeadingZero = nullptr;
    qe::CSceneObject* m_LeadingOne = nullptr;
    qe::CSceneObject* m_Minus = nullptr;
    std::array<CLane, kLanes> m_Lanes;
    qe::CSceneObject* m_ButtonReady = nullptr;
    qe::CSceneObject* m_ButtonInGame = nullptr;
    std::vector<qe::CSceneObject*> m_RedLights;
    std::vector<qe::CSceneObject*> m_GreenLights;
    std::vector<qe::CSceneObject*> m_YellowLights;
    qe::RecordName m_OutSound;
    qe::RecordName m_OkSound;
    qe::RecordName m_FailSound;
    int m_Score = 0;
    int m_Remaining = kNoCountdown;
    bool m_Finishing = false;
    int m_FinishDelay = 0;
    int m_NextWaveDelay = 0;
};

} // namespace game
