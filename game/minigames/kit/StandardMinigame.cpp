/*
 * Carries a minigame from its activation to a single counted win or a skip.
 */
#include "game/minigames/kit/StandardMinigame.h"

namespace game {

void CStandardMinigame::Activate(qe::CSceneView& view)
{
    m_View = &view;
    RestartTransientState();
    m_QuickSolve.Start();
    if (CMinigameHost* host = GetHost())
        host->OnMinigameOpened();
}

void CStandardMinigame::ReportSolved()
{
    CountWin(true);
}

void CStandardMinigame::CountWin(bool closePanel)
{
    // A repeated report must not close the panel or reach the quest twice.
    if (m_Solved)
        return;
    m_Solved = true;
    if (CMinigameHost* host = GetHost()) {
        if (closePanel)
            host->OnMinigameClosed();
        m_QuickSolve.Report(host);
    }
    ReportSolvedToQuest();
}

void CStandardMinigame::Skip()
{
    // The clock is spoiled first, so a win reported from within ArrangeSolved is covered too.
    m_QuickSolve.Spoil();
    ArrangeSolved();
}

qe::CSceneObject* CStandardMinigame::GetHintObject(const qe::RecordName& item)
{
    return m_Solved ? nullptr : FindHintObject(item);
}

} // namespace game
