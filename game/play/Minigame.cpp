/*
 * Supplies the base minigame's do-nothing defaults, in which an unhandled mouse event still counts
 * as taken, and the guarded report of a solved puzzle.
 */
#include "game/play/Minigame.h"

namespace game {

qe::CSceneObject* CMinigame::GetHintObject(const qe::RecordName&)
{
    return nullptr;
}

void CMinigame::Activate(qe::CSceneView&) {}

void CMinigame::Draw(bf::CRenderer&) {}

bool CMinigame::OnMouseDown(const bf::CPoint&)
{
    return true;
}

bool CMinigame::OnClick(const bf::CPoint&)
{
    return true;
}

bool CMinigame::OnMouseUp(const bf::CPoint&)
{
    return true;
}

bool CMinigame::OnMouseMove(const bf::CPoint&)
{
    return true;
}

void CMinigame::SaveState(qe::CStateWriter&) const {}

bool CMinigame::LoadState(qe::CStateReader&)
{
    return true;
}

void CMinigame::ReportSolvedToQuest()
{
    if (m_ReportedToQuest || IsBlockDone())
        return;
    // Set before the two calls, so a report made again from inside them would return at once.
    m_ReportedToQuest = true;
    qe::CMinigameBase::ReportSolved();
    StartCommands();
}

} // namespace game
