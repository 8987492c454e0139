/*
 * Maps scene-flow script records onto calls to the play window and its scene stack. The
 * constructors check for a null window and then end as done without effect. Apart from the
 * cut-scene, each command marks itself done before acting; the cut-scene starts in the constructor
 * and is polled in Update.
 */
#include "game/play/commands/SceneFlowCommands.h"

#include "game/play/GameWindow.h"
#include "game/play/scene/SceneStack.h"
#include "quest/Scene.h"

namespace game {

using qe::scripts::CCommandRecord;

namespace {
constexpr int kCloseupScene = 2;
}

COpenSceneCommand::COpenSceneCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (GetArgumentCount(node) == 1 && GetWindow())
        GetWindow()->OpenSceneByName(qe::RecordName(GetArgument(node, 0)));
}

CCloseMinisceneCommand::CCloseMinisceneCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    CGameWindow* window = GetWindow();
    if (GetArgumentCount(node) != 1 || !window)
        return;
    CSceneStack& stack = window->GetSceneStack();
    const qe::CScene* top = stack.GetTopView().GetScene();
    // Non-null just when the top view's scene is flagged as a close-up and the stack holds one;
    // with three close-ups the top one has index 2.
    CMinisceneView* closeup = top && top->HasFlag(kCloseupScene) && stack.GetCloseupCount() > 0
                                  ? &stack.GetCloseup(stack.GetCloseupCount() - 1)
                                  : nullptr;
    const qe::RecordName name(GetArgument(node, 0));
    if (name.IsEmpty()) {
        if (closeup)
            closeup->BeginClose();
    } else if (closeup && top->GetName() == name) {
        // A non-null closeup implies a non-null top, so reading the top's name needs no check of
        // its own.
        closeup->BeginClose();
    } else {
        // Reached for a name that is not the top close-up's, and for any name when no close-up is
        // on top.
        stack.CloseSceneByName(name);
    }
}

CCompleteLevelCommand::CCompleteLevelCommand(const CCommandRecord&, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (CGameWindow* window = GetWindow())
        window->SetLevelComplete();
}

CNoBlackoutCommand::CNoBlackoutCommand(const CCommandRecord&, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (CGameWindow* window = GetWindow())
        window->SetNoBlackout();
}

CNoScaleCommand::CNoScaleCommand(const CCommandRecord&, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (CGameWindow* window = GetWindow())
        window->SetNoScale();
}

CCutSceneCommand::CCutSceneCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    CGameWindow* window = GetWindow();
    if (!window) {
        SetDone();
        return;
    }
    // SetDone is left out on purpose: Update ends the command.
    window->PlayCutscene(qe::RecordName(GetArgument(node, 0)));
}

void CCutSceneCommand::Update()
{
    // The window is fetched anew on each update, so the wait also ends if there is none any more.
    CGameWindow* window = GetWindow();
    if (!window || !window->IsCutsceneActive())
        SetDone();
}

} // namespace game
