/*
 * Offers one item for a single click and then fades it out. Init decides from the arguments, the
 * profile and the game mode whether the item is offered; if not, Activate hides it and finishes at
 * once. Otherwise OnClick records the take and sets m_Fade above 0, which is the signal for Update
 * to run the fade and finish the block at its end. Both ways end in ReportSolved, which reports
 * once until the next Init.
 */
#include "game/minigames/CollectionMinigame.h"

#include <algorithm>

#include "core/Log.h"
#include "core/TimeManager.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "game/profile/AchievementIds.h"
#include "game/profile/ProfileManager.h"
#include "quest/AreaObject.h"
#include "quest/ClipObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

namespace {

// Whether the profile's collections text marks the item found; a text too
// short for its place does not.
bool ProfileHolds(const CProfile& profile, int collection, int item)
{
    const CProfile::Collections& state = profile.GetCollectionState();
    // Each collection takes six characters, and its five items follow the first of them:
    // collection 1, item 2, both counted from 0, is at 1 * 6 + 1 + 2 = 9, so the text needs at
    // least 10 characters.
    const int at = collection * 6 + 1 + item;
    return state.GetLength() > at && state.Chars()[at] == '1';
}

} // namespace

void CCollection::Init()
{
    int collection = 1, item = 1;
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "coll_id", KeyMatch::Exact))
            collection = ArgumentInt(value);
        else if (ArgumentKeyMatches(key, "coin_id", KeyMatch::Exact))
            item = ArgumentInt(value);
    });
    m_Collection = collection - 1;
    m_Item = item - 1;
    const bool valid = m_Collection >= 0 && m_Collection < kCollections && m_Item >= 0 && m_Item < kItems;
    if (!valid)
        bf::CLog::GetInstance().Print("game", 2,
                                      "Minigame '%s': collection %d, item %d is outside 1 to 5; the item is not offered",
                                      GetMinigameName().Chars(), collection, item);
    const CProfileManager* profiles = CProfileManager::GetInstance();
    const CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    // The order matters: an invalid id ends the test before it can index the profile's text, and a
    // missing manager ends it before the game mode is asked for. A manager without a current
    // profile still offers the item outside the standard edition.
    m_Collected = !valid || (profile && ProfileHolds(*profile, m_Collection, m_Item)) ||
                  !profiles || profiles->GetGameMode() == kStandardEdition;

    qe::CScene& scene = *GetScene();
    scene.TryGetClipObject("part_coll", m_Clip);
    scene.TryGetAreaObject("tk_area_coll", m_Area);
    scene.TryGetImageObject("collection", m_Image);
    if (m_Collected)
        HideItem();
    m_Fade = 0;
    m_Finished = false;
}

void CCollection::HideItem()
{
    m_Clip->SetFlag(qe::ObjectHidden);
    m_Image->SetFlag(qe::ObjectHidden);
}

void CCollection::Activate(qe::CSceneView& view)
{
    m_View = &view;
    if (m_Collected) {
        HideItem();
        ReportSolved();
    }
}

void CCollection::Update()
{
    if (m_Finished || m_Fade == 0)
        return;
    // A 16 ms frame adds 16 / 500 = 0.032. The cap at 1 keeps the alpha from going below 0 after a
    // long frame.
    m_Fade = std::min(m_Fade + float(bf::CTimeManager::GetInstance().GetFrameDelta()) / kFadeTime, 1.0f);
    m_Image->SetAlpha(1 - m_Fade);
    if (m_Fade >= 1) {
        HideItem();
        ReportSolved();
    }
}

bool CCollection::OnClick(const bf::CPoint& point)
{
    if (m_Finished || m_Collected || !m_Area || !m_Area->HitTest(ScenePoint(m_View, point)))
        return false;
    m_Clip->Play();
    // The item cannot be taken twice; the fade starts with the next update.
    m_Area = nullptr;
    // Any value above 0 would do as the start signal, since Update takes exactly 0 to mean that
    // the item still waits.
    m_Fade = 0.001f;
    PlayClickSound("take_coll");
    CProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    const bool complete = profile && profile->CollectItem(m_Collection, m_Item);
    CMinigameHost* host = GetHost();
    // A null profile leaves complete false, so it is not dereferenced here, and the popup is shown
    // even though nothing was recorded.
    if (complete && profile->AreAllCollectionsComplete()) {
        if (host)
            host->UnlockAchievement(kAllCollectionsAchievement);
    } else if (host) {
        host->ShowCollectPopup(m_Collection, m_Item, complete);
    }
    return true;
}

void CCollection::ReportSolved()
{
    // Activate comes here each time the scene is shown with the item not on offer; the quest must
    // hear of it once.
    if (m_Finished)
        return;
    m_Finished = true;
    ReportSolvedToQuest();
}

} // namespace game
