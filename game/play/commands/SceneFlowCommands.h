#pragma once
// The script commands that move the player between scenes and levels:
// change the scene, close a close-up, end the level, shape the next scene
// change, and play a cut-scene. All but "cut_scene" are done inside their
// constructor; "cut_scene" waits until the cut-scene and its fades are over.
// Main thread only.
#include "game/play/commands/GameCommand.h"

namespace game {

// "open_scene": exactly one scene name; the play window opens it (an
// unknown name does nothing) and the command does not wait.
class COpenSceneCommand : public CGameCommand {
public:
    COpenSceneCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "close_miniscene": exactly one close-up name, or empty for the close-up on
// top; the top one zooms away, a lower one closes at once.
class CCloseMinisceneCommand : public CGameCommand {
public:
    CCloseMinisceneCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "complete_level": the window moves on to the level's end at its next
// update.
class CCompleteLevelCommand : public CGameCommand {
public:
    CCompleteLevelCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "no_blackout": the next scene change happens without zoom, delay or fade.
class CNoBlackoutCommand : public CGameCommand {
public:
    CNoBlackoutCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "no_scale": the next scene change skips the zoom towards the mouse.
class CNoScaleCommand : public CGameCommand {
public:
    CNoScaleCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
};

// "cut_scene": plays the cut-scene named by the first argument and is done
// in the first frame in which neither a cut-scene nor its fade is active.
class CCutSceneCommand : public CGameCommand {
public:
    CCutSceneCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext);
    void Update() override;
};

} // namespace game
