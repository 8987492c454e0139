/*
 * Compares the time since a puzzle's activation with the limit when it is solved.
 */
#include "game/minigames/kit/QuickSolve.h"

#include "core/TimeManager.h"
#include "game/play/MinigameHost.h"

namespace game {

int RootTime()
{
    return bf::CTimeManager::GetInstance().GetRootTime();
}

void CQuickSolveClock::Report(CMinigameHost* host) const
{
    // The limit itself is too late: 59999 ms unlocks, 60000 does not.
    if (host && RootTime() - m_ActivationTime < kQuickSolveTime)
        host->UnlockAchievement(kQuickSolveAchievement);
}

} // namespace game
