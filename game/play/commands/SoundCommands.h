#pragma once
// The script commands for sound beyond the engine's "play_sound": a sound
// played after a delay through the play window's queue, stopping every
// sound of a type with a fade, switching an ambient sound of the level on
// or off, and a stinger that pushes the ambience down while it plays. All
// four are done inside their constructor; none waits for its sound. A
// record without its required argument is logged and does nothing.
// Main thread only.
#include "game/play/commands/GameCommand.h"

namespace game {

// "play_sound_delay": first the delay in ms, second the sound type.
class CSoundDelayCommand : public CGameCommand {
public:
    CSoundDelayCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "stop_sound": "sound" and "duration" (the fade in ms, negative read as 0).
class CStopSoundCommand : public CGameCommand {
public:
    CStopSoundCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "set_enable_bg_sound": "SoundId" and "Value" (0 or negative switches the
// ambient sound off, anything else on).
class CSetEnableBGSCommand : public CGameCommand {
public:
    CSetEnableBGSCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "play_stinger": "Time" in ms and "id", the stinger's sound type.
class CPlayStingerCommand : public CGameCommand {
public:
    CPlayStingerCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

} // namespace game
