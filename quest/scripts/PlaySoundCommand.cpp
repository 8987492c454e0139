/*
 * Starts a sound in the constructor and, if a time was given, stops it from Update when the time
 * has run out. Any argument count other than 1 or 2 plays nothing.
 */
#include "quest/scripts/PlaySoundCommand.h"

#include "sound/AudioManager.h"

namespace qe::scripts {

namespace {
constexpr float kStopFadeMs = 300;
}

CPlaySoundCommand::CPlaySoundCommand(const CCommandRecord& node, CScene* scene, void* gameContext)
    : CCommandBase(scene, gameContext) {
    const int count = GetArgumentCount(node);
    if (count != 1 && count != 2) {
        SetDone();
        return;
    }
    // The name is the last argument: index 0 of one, index 1 of two.
    m_Sound = bf::sound::CAudioManager::GetInstance()->PlaySound(GetArgument(node, count - 1));
    m_Remaining = count == 2 ? GetIntArgument(node, 0) : -1;
    // Only -1 lets the sound play on; a time of 0 stops it at the first update.
    if (m_Remaining == -1) SetDone();
}

void CPlaySoundCommand::Update() {
    if (IsDone()) return;
    Elapse(m_Remaining);
    if (m_Remaining > 0) return;
    if (auto* audio = bf::sound::CAudioManager::FindInstance()) audio->StopSound(m_Sound, kStopFadeMs);
    SetDone();
}

} // namespace qe::scripts
