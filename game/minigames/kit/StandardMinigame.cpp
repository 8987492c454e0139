#include "game/minigames/kit/StandardMinigame.h"

#include "core/TimeManager.h"
#include "game/play/GameWindow.h"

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
    if (CGameWindow* window = CGameWindow::GetInstance())
        window->GetGamePanel().OnMinigameOpened();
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
    if (CGameWindow* window = CGameWindow::GetInstance()) {
        if (closePanel)
            window->GetGamePanel().OnMinigameClosed();
        if (RootTime() - m_ActivationTime < kQuickSolveTime)
            window->UnlockAchievement(kQuickSolveAchievement);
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
