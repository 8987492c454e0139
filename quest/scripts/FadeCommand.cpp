/*
 * Hides or shows an object, either at once in the constructor or step by step in Update; both ways
 * end in Finish.
 */
#include "quest/scripts/FadeCommand.h"

#include "quest/SceneObject.h"

namespace qe::scripts {

CFadeCommand::CFadeCommand(const CCommandRecord& node, CScene* scene, void* gameContext, bool hide)
    : CCommandBase(scene, gameContext), m_Hide(hide) {
    const int count = GetArgumentCount(node);
    m_Target = count == 1 || count == 2 ? FindTarget(GetArgument(node, 0)) : nullptr;
    if (!m_Target || m_Target->HasFlag(ObjectHidden) == hide) {
        SetDone();
        return;
    }
    // Cleared before the fade, since the object has to be visible while its alpha rises.
    if (!hide) m_Target->ClearFlag(ObjectHidden);
    m_Total = m_Remaining = count == 2 ? int(GetFloatArgument(node, 1)) : 0;
    // Past this point the total is above 0, which the division in Update relies on. A time of 0.9
    // truncates to 0 and finishes here.
    if (m_Total <= 0) {
        Finish();
        return;
    }
    m_Target->SetAlpha(hide ? 1.0f : 0.0f);
}

void CFadeCommand::Update() {
    if (IsDone()) return;
    Elapse(m_Remaining);
    // After 100 of 500 ms this is 0.2, so a hide sets alpha 0.8 and a show 0.2.
    const float elapsed = float(m_Total - m_Remaining) / float(m_Total);
    m_Target->SetAlpha(m_Hide ? 1.0f - elapsed : elapsed);
    if (m_Remaining <= 0) Finish();
}

void CFadeCommand::Finish() {
    m_Target->SetAlpha(-1);
    if (m_Hide) m_Target->SetFlag(ObjectHidden);
    SetDone();
}

} // namespace qe::scripts
