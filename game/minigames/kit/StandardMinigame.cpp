#include "game/minigames/kit/StandardMinigame.h"

#include "core/TimeManager.h"

namespace game {

namespace {

int RootTime()
{
    return bf::CTimeManager::GetInstance().GetRootTime();
}

} // namespace

void CStandardMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    RestartTransientState();
    m_ActivationTime = RootTime();
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
}

void CStandardMinigame::ReportSolved()
{
    CountWin(true);
}

void CStandardMinigame::CountWin(bool closePanel)
{
    if (m_Solved)
        return;
    m_Solved = true;
    if (CMinigameHost* host = GetHost()) {
        if (closePanel)
            host->OnMinigameClosed();
        if (RootTime() - m_ActivationTime < kQuickSolveTime)
            host->UnlockAchievement(kQuickSolveAchievement);
    }
    ReportSolvedToQuest();
}

void CStandardMinigame::Skip()
{
    m_ActivationTime = -kQuickSolveTime;
    ArrangeSolved();
}

qe::CSceneObject* CStandardMinigame::GetHintObject(const qe::RecordName& item)
{
    return m_Solved ? nullptr : FindHintObject(item);
}

} // namespace game
