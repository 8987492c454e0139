#pragma once
// The script commands that drive the panel parts talking to the player: the
// text bubble, the journal and its diary button, the task list, the helper
// button, the image-sequence overlay, the achievements and the tutorial.
// All but "img_sequence" are done inside their constructor; it waits until
// the overlay has shown its last frame. Main thread only.
#include "game/play/commands/GameCommand.h"

namespace game {

// "say": exactly one text id; the bubble shows it unless a voiced line plays.
class CSayCommand : public CGameCommand {
public:
    CSayCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "say_bubble": does nothing.
class CSayBubbleCommand : public CGameCommand {
public:
    CSayBubbleCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "say_down": "sre_id" in the lower band with its own sound, then the sound
// type "sound_id" when given. "delay" is read and not used.
class CSayDownCommand : public CGameCommand {
public:
    CSayDownCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "say_double": "sre_id" voiced by the sound type "sound_id".
class CSayDoubleCommand : public CGameCommand {
public:
    CSayDoubleCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "add_note": exactly one note name, into the journal; the diary button
// shows that a note arrived.
class CAddNoteCommand : public CGameCommand {
public:
    CAddNoteCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "add_task": exactly one task name onto the task list, with the notice
// "<name>_new".
class CAddTaskCommand : public CGameCommand {
public:
    CAddTaskCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "remove_task": exactly one task name off the task list, with the notice
// "<name>_end".
class CRemoveTaskCommand : public CGameCommand {
public:
    CRemoveTaskCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "enable_helper": the helper button's kind; one outside 0..3 is refused
// and logged, since its save would not load.
class CEnableHelperCommand : public CGameCommand {
public:
    CEnableHelperCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "achievement_unlock": the achievement of that number, through the play
// window (collector's edition only).
class CAchievementUnlockCommand : public CGameCommand {
public:
    CAchievementUnlockCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "set_tutorial_state": the tutorial enters that state with its skip label.
class CSetTutorialState : public CGameCommand {
public:
    CSetTutorialState(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "img_sequence": exactly four: frame time, texture prefix, centre x and y.
// Done in the first update in which the overlay is no longer active.
class CImageSequenceCommand : public CGameCommand {
public:
    CImageSequenceCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
    void Update() override;

private:
    CGamePanel* m_Panel = nullptr;
};

} // namespace game
