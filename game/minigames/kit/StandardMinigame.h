#pragma once
// The shape most minigames share, kept once: Activate remembers the view
// and the root clock's time and tells the game panel that a minigame
// opened; the win (ReportSolved) counts once, tells the panel that the
// minigame closed, unlocks the quick-solve achievement when it came within
// a minute of the activation, and reports to the quest; Skip moves the
// activation time a minute back, so the win that follows cannot unlock the
// achievement, and arranges the solved state; no hint once solved.
//
// A minigame fills the three hooks: RestartTransientState (selection,
// animation, pressed buttons; on every activation), ArrangeSolved (the
// solution shown while the block's closing commands run) and
// FindHintObject. Main thread only.
#include "game/minigames/kit/QuickSolve.h"
#include "game/play/Minigame.h"

namespace game {

class CStandardMinigame : public CMinigame {
public:
    void Activate(qe::CSceneView& view) override;
    void ReportSolved() override;
    void Skip() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;

    bool IsSolved() const { return m_Solved; }
    int GetActivationTime() const { return m_QuickSolve.GetActivationTime(); }

protected:
    virtual void RestartTransientState() {}
    virtual void ArrangeSolved() {}
    virtual qe::CSceneObject* FindHintObject(const qe::RecordName&) { return nullptr; }

    // The win as ReportSolved counts it, for a minigame that leaves telling
    // the panel of its close to the manager's removal.
    void ReportSolvedKeepingPanel() { CountWin(false); }

    // The view of the last activation; null before the first.
    qe::CSceneView* GetView() const { return m_View; }
    void SetActivationTime(int time) { m_QuickSolve.SetActivationTime(time); }

private:
    void CountWin(bool closePanel);

    qe::CSceneView* m_View = nullptr;
    CQuickSolveClock m_QuickSolve;
    bool m_Solved = false;
};

} // namespace game
