#pragma once
// The two minigames that close a story when its script reaches the end;
// neither has a puzzle. CCast plays one clip object of its scene from its
// start to its end (the closing credits) with the game panel hidden, then
// ends the main story; CFinalCE waits a tenth of a second after it is shown
// and ends the bonus chapter. Both take clicks until they have finished, end
// their story exactly once, advance by at most a normal frame when a frame
// runs long, and save nothing. Main thread only.
#include "game/play/Minigame.h"

namespace qe {
class CClipObject;
}

namespace game {

// The frame time the endings advance by: a frame longer than kLongFrame
// counts as kCappedFrame, so a stall does not skip the credits.
int StoryEndingFrameDelta();

class CCast : public CMinigame {
public:
    static constexpr int kLongFrame = 20;
    static constexpr int kCappedFrame = 17;

    void Init() override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint&) override { return !m_Finished; }
    bool OnMouseMove(const bf::CPoint&) override { return false; }

    bool IsFinished() const { return m_Finished; }
    int GetElapsed() const { return m_Elapsed; }
    const qe::CClipObject* GetClipObject() const { return m_Clip; }

private:
    qe::CClipObject* m_Clip = nullptr;
    int m_Elapsed = 0;
    bool m_Finished = false;
    qe::CSceneView* m_View = nullptr;
};

class CFinalCE : public CMinigame {
public:
    static constexpr int kWait = 100;

    void Init() override {}
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint&) override { return !m_Finished; }
    bool OnMouseMove(const bf::CPoint&) override { return false; }

    bool IsFinished() const { return m_Finished; }
    int GetCountdown() const { return m_Countdown; }

private:
    int m_Countdown = 1000;
    bool m_Finished = false;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
