/*
 * The constructor does all the work of the command. It is marked done first, so a wrong argument
 * count or a null game context also ends it, with no scene opened.
 */
#include "game/play/OpenSceneCommand.h"

#include "core/MessageBox.h"
#include "game/play/GameWindow.h"

namespace game {

COpenSceneCommand::COpenSceneCommand(const qe::scripts::CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CCommandBase(scene, gameContext)
{
    SetDone();
    if (GetArgumentCount(node) != 1) {
        bf::ShowMessageFormat("Error", "Command 'open_scene' takes one argument, the scene; it has %d.",
                              GetArgumentCount(node));
        return;
    }
    if (auto* window = static_cast<CGameWindow*>(gameContext))
        window->OpenSceneByName(qe::RecordName(GetArgument(node, 0)));
}

} // namespace game
