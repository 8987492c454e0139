#pragma once
// The quick-solve achievement the puzzles share: a puzzle solved within
// kQuickSolveTime of its activation, by the root clock, unlocks
// kQuickSolveAchievement. A skip that must rule it out moves the activation
// time a whole period back (Spoil), so the report after it never unlocks
// it; a puzzle whose skip keeps the chance simply does not call Spoil.
// Main thread only.
#include "game/profile/AchievementIds.h"

namespace game {

class CMinigameHost;

// The root clock's time in milliseconds.
int RootTime();

class CQuickSolveClock {
public:
    static constexpr int kQuickSolveTime = 60000;

    // The puzzle opened now.
    void Start() { m_ActivationTime = RootTime(); }
    void Spoil() { m_ActivationTime = -kQuickSolveTime; }
    // The puzzle is solved: the host unlocks the achievement when the
    // puzzle was solved in time. Nothing without a host.
    void Report(CMinigameHost* host) const;

    int GetActivationTime() const { return m_ActivationTime; }
    void SetActivationTime(int time) { m_ActivationTime = time; }

private:
    int m_ActivationTime = 0;
};

} // namespace game
