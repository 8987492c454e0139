/*
 * Lets scripts steer the map, the hidden-object list and the objects belonging to it. Each command
 * does its work in its constructor, reaching the map and the list through the game panel and the
 * objects through the scene lookups. Without a panel, or with an object that is not found, a
 * command does nothing and reports nothing.
 */
#include "game/play/commands/MapHogCommands.h"

#include <string>

#include "game/play/panel/GamePanel.h"
#include "game/profile/ProfileManager.h"
#include "quest/SceneObject.h"
#include "quest/scripts/ScriptData.h"

namespace game {

using qe::scripts::CCommandRecord;

namespace {
// The lowest page number that means "switch the map button off" instead of naming a page.
constexpr int kDisablePage = 100;
} // namespace

CMapSceneOpenCommand::CMapSceneOpenCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (CGamePanel* panel = GetPanel())
        panel->GetMap().OpenScene(qe::RecordName(GetArgument(node, 0)));
}

CMapSceneCloseCommand::CMapSceneCloseCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (CGamePanel* panel = GetPanel())
        panel->GetMap().CloseScene(qe::RecordName(GetArgument(node, 0)));
}

CMapSetPage::CMapSetPage(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    CGamePanel* panel = GetPanel();
    if (!panel)
        return;
    const int page = ReadNumber(GetArgument(node, 0));
    // Page 100 and above disable the button and leave the map's page as it was. Every lower
    // number, 99 or a negative one included, enables the button and is passed on unchecked.
    if (page >= kDisablePage) {
        panel->GetMapButton().SetEnabled(false);
        return;
    }
    panel->GetMapButton().SetEnabled(true);
    panel->GetMap().SetPage(page);
}

CShowHogCommand::CShowHogCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    qe::CSceneObject* object = LookupByPath(GetArgument(node, 0));
    if (!object)
        return;
    const CProfileManager* profiles = CProfileManager::GetInstance();
    const CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    // Difficulty 0 shows the object and any other hides it; a missing profile counts as 0. The
    // flag is written in both cases, so running the command again after a change of difficulty
    // corrects the object.
    if (!profile || profile->GetDifficulty() == 0)
        object->ClearFlag(qe::ObjectHidden);
    else
        object->SetFlag(qe::ObjectHidden);
}

CHogToggleCommand::CHogToggleCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    const int count = GetArgumentCount(node);
    if (count < 1 || count > 2)
        return;
    if (qe::CSceneObject* object = FindTarget(GetArgument(node, 0))) {
        // Flips the current state, so running the command twice restores it. The result depends on
        // what other scripts did to the flag before.
        if (object->HasFlag(qe::ObjectNotInteractive))
            object->ClearFlag(qe::ObjectNotInteractive);
        else
            object->SetFlag(qe::ObjectNotInteractive);
    }
}

CSetNextObjectCommand::CSetNextObjectCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    CGamePanel* panel = GetPanel();
    // Outside the hidden-object mode the request is dropped, not kept for later, so the panel must
    // already be in that mode.
    if (GetArgumentCount(node) == 1 && panel && panel->GetMode() == CGamePanel::ModeHogPanel)
        panel->GetHogInventory().SetNextObject(GetArgument(node, 0));
}

} // namespace game
