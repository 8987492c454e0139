/*
 * Turns item records into calls on the game panel, its inventories, the cursor item and the
 * profile. The constructors follow one pattern: SetDone first, so that every early return leaves a
 * finished command, then the argument checks and lookups, then the changes. A missing panel skips
 * only the panel's part; the take commands that hide their object themselves still do so. How
 * loudly a bad record fails differs: some commands open a box or write to the log, others return
 * without a word.
 */
#include "game/play/commands/ItemCommands.h"

#include <cstring>

#include "core/Log.h"
#include "core/MessageBox.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "game/profile/Profile.h"
#include "game/profile/ProfileManager.h"
#include "quest/Quest.h"
#include "quest/SceneObject.h"

namespace game {

using qe::scripts::CCommandRecord;

CTakeCommand::CTakeCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    Take(node, true);
}

void CTakeCommand::Take(const CCommandRecord& node, bool withFlight)
{
    SetDone();
    // Any other number of arguments makes the command do nothing, without a report.
    if (GetArgumentCount(node) != 1)
        return;
    qe::CSceneObject* object = LookupByPath(GetArgument(node, 0));
    if (!object) {
        ReportMissing(GetArgument(node, 0));
        return;
    }
    if (CGamePanel* panel = GetPanel()) {
        // The mode at this moment decides where the item goes; it is not moved if the panel
        // changes its mode later.
        if (panel->GetMode() == CGamePanel::ModeHogPanel)
            panel->GetHogInventory().Take(object, withFlight);
        else
            panel->GetInventory().AddItem(object, withFlight);
    }
    object->SetFlag(qe::ObjectHidden);
}

// Uses the base constructor that only stores scene and context. The one taking the record would
// already take the object, with the flight.
CTakeSilentCommand::CTakeSilentCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CTakeCommand(scene, gameContext)
{
    Take(node, false);
}

CTakeHogCommand::CTakeHogCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (GetArgumentCount(node) != 1)
        return;
    // Looks in the own scene only, so a "scene/object" path is not followed through the quest as
    // it is for "take".
    qe::CSceneObject* object = LookupInScene(GetArgument(node, 0));
    if (!object) {
        ReportMissing(GetArgument(node, 0));
        return;
    }
    if (CGamePanel* panel = GetPanel())
        panel->GetInventory().AddItem(object, false);
    object->SetFlag(qe::ObjectHidden);
}

CTakeComplexCommand::CTakeComplexCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (GetArgumentCount(node) < 2) {
        ReportBadRecord(node, "its close-up scene and object");
        return;
    }
    qe::CSceneObject* object = LookupByPath(GetArgument(node, 1));
    if (!object) {
        ReportMissing(GetArgument(node, 1));
        return;
    }
    // Argument 0 is the close-up scene and argument 1 the object. Only the value 1 in argument 2
    // suppresses the flight; any other number keeps it.
    if (CGamePanel* panel = GetPanel())
        panel->GetInventory().AddComplexItem(object, GetArgument(node, 0), GetIntArgument(node, 2) != 1);
    object->SetFlag(qe::ObjectHidden);
}

CTakePartCommand::CTakePartCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    const char* objectPath = FindKeyed(node, "object");
    const char* renderPath = FindKeyed(node, "render_object");
    if (!objectPath || !renderPath) {
        ReportBadRecord(node, "\"object\" or \"render_object\"");
        return;
    }
    qe::CSceneObject* object = LookupByPath(objectPath);
    if (!object) {
        ReportMissing(objectPath);
        return;
    }
    // Both objects are looked up before anything changes, so a missing one leaves the inventory
    // and both hidden flags untouched.
    qe::CSceneObject* render = LookupByPath(renderPath);
    if (!render) {
        bf::ShowMessageFormat("Error", "Render Object not found '%s'.", renderPath);
        return;
    }
    // An absent "total_parts" is passed on as 0.
    if (CGamePanel* panel = GetPanel())
        panel->GetInventory().AddPartItem(object, render, ReadNumber(FindKeyed(node, "total_parts")), true);
    object->SetFlag(qe::ObjectHidden);
    render->SetFlag(qe::ObjectHidden);
}

CTakeToCursorCommand::CTakeToCursorCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (GetArgumentCount(node) != 2)
        return;
    const char* pictureName = GetArgument(node, 0);
    qe::CSceneObject* object = LookupByPath(GetArgument(node, 1));
    if (!object) {
        ReportMissing(GetArgument(node, 1));
        return;
    }
    // The picture is searched for in the own scene only, while the object may come from another
    // scene. An empty name makes the object its own picture.
    qe::CSceneObject* picture = *pictureName ? LookupInScene(pictureName) : object;
    if (!picture) {
        ReportMissing(pictureName);
        return;
    }
    if (CGamePanel* panel = GetPanel())
        panel->GetActiveObject().Take(object, picture, true);
    // Plays even when there is no panel to hold the object.
    PlayPanelSound("take_to_hand");
}

CRemoveCommand::CRemoveCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (GetArgumentCount(node) != 1)
        return;
    const char* path = GetArgument(node, 0);
    qe::CQuest* quest = GetQuest();
    // A slash marks a path, which goes straight to the quest; a plain name is left to FindTarget.
    // An object that is not found is passed over without a box.
    qe::CSceneObject* object =
        std::strchr(path, '/') ? (quest ? quest->FindObjectByPath(path) : nullptr) : FindTarget(path);
    CGamePanel* panel = GetPanel();
    if (!object || !panel)
        return;
    // Only the inventory of the current mode is asked. The cursor is tried only when that one did
    // not hold the item, so one call takes it from one place.
    const bool held = panel->GetMode() == CGamePanel::ModeHogPanel ? panel->GetHogInventory().Remove(object)
                                                                   : panel->GetInventory().RemoveItem(object);
    if (!held)
        panel->GetActiveObject().ReleaseIfSamePath(object);
}

CReplacePredmetCommand::CReplacePredmetCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    const char* item = FindKeyed(node, "object");
    const char* replacement = FindKeyed(node, "replace");
    qe::CQuest* quest = GetQuest();
    // Only the replacement has to exist as an object. The item is handed over as path text, and
    // finding it is left to the inventory.
    qe::CSceneObject* picture = quest ? quest->FindObjectByPath(replacement ? replacement : "") : nullptr;
    CGamePanel* panel = GetPanel();
    if (picture && panel)
        panel->GetInventory().ReplacePicture(item ? item : "", picture);
}

CSetPartComplexCommand::CSetPartComplexCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    const char* partPath = FindKeyed(node, "part_object");
    if (!partPath) {
        ReportBadRecord(node, "\"part_object\"");
        return;
    }
    const char* closeup = FindKeyed(node, "miniscene");
    qe::CQuest* quest = GetQuest();
    qe::CSceneObject* part = quest ? quest->FindObjectByPath(partPath) : nullptr;
    CGamePanel* panel = GetPanel();
    // An absent "miniscene" still makes the call, with an empty close-up name. A part that is not
    // found is ignored, whereas a missing "part_object" key is logged above.
    if (part && panel)
        panel->GetInventory().SetPartComplex(part, closeup ? closeup : "");
}

CClearActiveObjectCommand::CClearActiveObjectCommand(const CCommandRecord&, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    if (CGamePanel* panel = GetPanel())
        panel->GetActiveObject().Release();
}

CCollectCommand::CCollectCommand(const CCommandRecord& node, qe::CScene* scene, void* gameContext)
    : CGameCommand(scene, gameContext)
{
    SetDone();
    const char* collectionText = FindKeyed(node, "col_id");
    const char* itemText = FindKeyed(node, "coin_id");
    if (!collectionText || !itemText) {
        ReportBadRecord(node, "\"col_id\" or \"coin_id\"");
        return;
    }
    // Scripts count from 1, the profile from 0: "col_id" 1 with "coin_id" 5 becomes collection 0,
    // item 4. Text without a number reads as 0, becomes -1 and is refused below.
    const int collection = ReadNumber(collectionText) - 1;
    const int item = ReadNumber(itemText) - 1;
    if (collection < 0 || collection >= CProfile::kCollectionCount || item < 0 ||
        item >= CProfile::kItemsPerCollection) {
        bf::ShowMessageFormat("Error", "Collectible %s of collection %s does not exist.", itemText, collectionText);
        return;
    }
    PlayPanelSound("take_coll");
    // Without a current profile nothing is recorded, yet the sound and the popup still come. The
    // popup does not depend on what CollectItem did, so it also shows for an item collected
    // before.
    if (CProfileManager* profiles = CProfileManager::GetInstance())
        if (CProfile* profile = profiles->GetCurrentProfile())
            profile->CollectItem(collection, item);
    if (CGamePanel* panel = GetPanel())
        panel->GetCollectPopup().Show(collection, item, false);
}

} // namespace game
