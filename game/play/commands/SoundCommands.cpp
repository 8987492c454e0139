/*
 * Turns sound script records into calls on the play window's sound queue, its background sounds or
 * the audio manager. Each constructor first looks for the argument it cannot do without and
 * reports the record if that is missing, before anything is played or stopped. After that the
 * command is done at once, and a null window or audio manager just means no sound changes.
 */
#include "game/play/commands/SoundCommands.h"

#include <algorithm>

#include "game/play/GameWindow.h"
#include "sound/AudioManager.h"

namespace game {

using qe::scripts::CCommandRecord;

namespace {

// The keyed value, else the empty text.
const char* OrEmpty(const char* value)
{
    return value ? value : "";
}

} // namespace

CSoundDelayCommand::CSoundDelayCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    if (GetArgumentCount(node) < 2) {
        ReportBadRecord(node, "its delay and sound");
        return;
    }
    SetDone();
    // The record holds the delay first, but Add takes the name first: 500, "door" becomes
    // Add("door", 500).
    if (CGameWindow* window = GetWindow())
        window->GetSoundQueue().Add(CSoundQueue::Name(GetArgument(node, 1)), ReadNumber(GetArgument(node, 0)));
}

CStopSoundCommand::CStopSoundCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    const char* duration = FindKeyed(node, "duration");
    if (!duration) {
        ReportBadRecord(node, "\"duration\"");
        return;
    }
    SetDone();
    // A duration of -200 is raised to 0 before it becomes the fade time.
    if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance())
        audio->StopSoundsOfType(bf::sound::CAudioManager::Name(OrEmpty(FindKeyed(node, "sound"))),
                                static_cast<float>(std::max(ReadNumber(duration), 0)));
}

CSetEnableBGSCommand::CSetEnableBGSCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    const char* value = FindKeyed(node, "Value");
    if (!value) {
        ReportBadRecord(node, "\"Value\"");
        return;
    }
    SetDone();
    CGameWindow* window = GetWindow();
    if (!window)
        return;
    const qe::RecordName id(OrEmpty(FindKeyed(node, "SoundId")));
    // The number is compared with zero, so 1 and 5 both enable the sound, while 0 and -1 disable
    // it.
    if (ReadNumber(value) > 0)
        window->GetBackgroundSounds().Enable(id);
    else
        window->GetBackgroundSounds().Disable(id);
}

CPlayStingerCommand::CPlayStingerCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    const char* time = FindKeyed(node, "Time");
    if (!time) {
        ReportBadRecord(node, "\"Time\"");
        return;
    }
    SetDone();
    if (CGameWindow* window = GetWindow())
        window->GetBackgroundSounds().PlayStinger(qe::RecordName(OrEmpty(FindKeyed(node, "id"))), ReadNumber(time));
}

} // namespace game
