#pragma once
// What the quest engine's scripts expect of the game, which provides it at
// start-up (the play screen and the minigames live above the quest engine):
//
// - Its script commands, registered into CCommandRegistry by
//   RegisterGameCommands before the quest scripts load. Every factory gets
//   (command node, scene, game context); the game context is the play
//   window that created the quest (CQuestData::CreateQuest). Among them
//   kOpenSceneCommand: with exactly one argument, the play window opens the
//   scene or close-up named by its value; the command may be done at once.
//   Every scene link builds it, so it must be registered.
// - Its minigame types, registered into CMinigameRegistry by
//   RegisterGameMinigames right after the commands. The play screen's
//   minigame manager installs its create callback when it is built, takes
//   each new minigame there (at most 50; one it leaves stays with its
//   block), activates it when its scene is on top of the scene stack, keys
//   its saved state by CMinigameBase::GetBlockGuid and deletes it once
//   CMinigameBase::IsBlockDone.
// - A snapshot taker (CSavableState) for every quest: the quest asks it for
//   a snapshot whenever its scripts' busy count falls back to 0.
// - The wrong-action reaction (SetWrongActionCallback), told the item an
//   object's waiting block wants when the player used another one on it.
// - Once per frame CQuest::UpdateScripts; after loading a saved game
//   CQuest::LoadState and then CQuest::ActivateScripts; the cheat markers
//   switched with CQuest::SetCheatMarkersVisible on the developer's key.
namespace qe::scripts {

constexpr const char kOpenSceneCommand[] = "open_scene";

// Defined by the game.
void RegisterGameCommands();
void RegisterGameMinigames();

} // namespace qe::scripts
