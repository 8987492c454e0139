// The hint's target search: a fixed list of questions to the scene scripts,
// from what can be done right here to where the player must go; the first
// answer places the glows. Only answers about the current scene count as a
// used hint; pointing the way costs nothing.
#include <cstring>
#include <string>
#include <vector>

#include "anim/Clip.h"
#include "game/play/overlays/Hint.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/Inventory.h"
#include "game/play/scene/MinisceneView.h"
#include "game/play/scene/SceneStack.h"
#include "quest/AreaObject.h"
#include "quest/GroupObject.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "quest/SceneView.h"
#include "quest/scripts/BlockBase.h"
#include "quest/scripts/SceneBlock.h"

namespace game {

namespace {

// Tested with HasFlag, so a scene may carry other flags as well and still be a close-up.
constexpr int kCloseupScene = 2;
// Size of the arrays that GetLinkedCloseups and GetLinkedScenes fill. It is passed along as their
// limit, so array and limit have to change together.
constexpr int kMaxLinked = 20;
// The one close-up from which the hint still shows the way out.
constexpr const char* kWayOutCloseup = "b49r1";

// Stands for "no item" in the questions to a scene: GetHintObject with this name asks for a plain
// click, with an item's path it asks where that item is of use.
const qe::RecordName kNoItem;

// strncmp stops at the end of a shorter text, so a name with fewer characters than the prefix does
// not match and nothing is read past its end.
bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The first drawn object of a group, looking into groups inside it; null
// when none is drawn.
const qe::CSceneObject* FirstDrawnPart(const qe::CGroupObject& group)
{
    for (const auto& child : group.GetChildren()) {
        if (!child || !child->IsDrawn())
            continue;
        if (child->GetKind() != qe::KindGroup)
            return child.get();
        // A drawn group with no drawn part gives null, and the loop then goes on with the next
        // sibling instead of ending the search.
        if (const qe::CSceneObject* part = FirstDrawnPart(static_cast<const qe::CGroupObject&>(*child)))
            return part;
    }
    return nullptr;
}

// Whether the object lies in the tree below node: 0 no; 1 yes, drawn with
// every group around it; 2 yes, but itself or a group around it is not
// drawn.
int Lookup(const qe::CSceneObject& node, const qe::CSceneObject* object)
{
    // Compared before the kind is looked at, because the object searched for may itself be a
    // group.
    if (&node == object)
        return node.IsDrawn() ? 1 : 2;
    if (node.GetKind() != qe::KindGroup)
        return 0;
    for (const auto& child : static_cast<const qe::CGroupObject&>(node).GetChildren()) {
        const int found = child ? Lookup(*child, object) : 0;
        // A hidden group turns the result of its subtree into 2, and 2 is passed up unchanged. A
        // drawn object in a hidden group inside a drawn group gives 1, then 2, then 2 at the top.
        if (found != 0)
            return node.IsDrawn() ? found : 2;
    }
    return 0;
}

// True when the object, or a group it lies in, is no longer drawn in its
// scene (found, taken, hidden).
bool IsGone(const qe::CSceneObject& object)
{
    if (!object.IsDrawn())
        return true;
    const qe::CScene* scene = object.GetScene();
    // Without a scene there is no tree to look for hidden groups in, so the object's own drawn
    // state, tested above, decides alone.
    if (!scene)
        return false;
    for (const auto& top : scene->GetObjects()) {
        const int found = top ? Lookup(*top, &object) : 0;
        if (found != 0)
            return found == 2;
    }
    // An object that is not in its scene's tree does not count as gone, so a glow on it stays.
    return false;
}

} // namespace

qe::CScene* CHint::TopScene() const
{
    // Null without a scene stack. The steps that call this test the result before they ask the
    // scene anything.
    return m_SceneStack ? m_SceneStack->GetTopView().GetScene() : nullptr;
}

bool CHint::IsCloseup(const qe::CScene* scene) const
{
    // A null scene counts as an ordinary one, not as a close-up.
    return scene && scene->HasFlag(kCloseupScene);
}

bool CHint::IsHogPanelMode() const
{
    return m_Panel && m_Panel->GetMode() == CGamePanel::ModeHogPanel;
}

qe::RecordName CHint::HelperPath() const
{
    return qe::RecordName(m_Panel ? m_Panel->GetHelperButton().GetHelperPath().c_str() : "");
}

bf::CVector2 CHint::ScreenPoint(const qe::CSceneObject& object) const
{
    // A group has no position of its own: its glow goes to its first drawn
    // part (the scene origin, in the top-left corner of the screen, would
    // mark nothing); to the origin only when no part is drawn.
    bf::CVector2 point = object.GetPosition();
    if (object.GetKind() == qe::KindGroup) {
        const qe::CSceneObject* part = FirstDrawnPart(static_cast<const qe::CGroupObject&>(object));
        point = part ? part->GetPosition() : bf::CVector2();
    }
    // The mapping is that of the top view, whichever scene the object belongs to, so callers
    // should pass objects that are seen in the top scene.
    return m_SceneStack ? m_SceneStack->GetTopView().SceneToScreen(point) : point;
}

bf::CVector2 CHint::ArrowPoint(const qe::CScene* scene, const qe::CSceneObject& object) const
{
    // Without an arrow towards the scene the point would stay at the
    // screen's corner: the object that leads there is marked instead.
    bf::CVector2 point;
    // On true the arrow's place has been written to point; on false point is ignored and the
    // object's own place is used.
    if (m_Panel && m_Panel->GetNavigationArrows().ShowHintArrow(scene, point))
        return point;
    return ScreenPoint(object);
}

void CHint::DropGlowsOfGoneObjects()
{
    // Glow A needs no flag like m_GlowBOnScene: the search places it only on objects of a scene,
    // never on an inventory or item-panel cell.
    if (m_GlowAObject && IsGone(*m_GlowAObject))
        m_GlowAObject = nullptr;
    // An item in a cell has been taken and so is no longer drawn in its scene. Without the flag
    // the glow on its cell would be dropped at once.
    if (m_GlowBObject && m_GlowBOnScene && IsGone(*m_GlowBObject))
        m_GlowBObject = nullptr;
    // FindHelperHere records its target as glow B's object, so when that target goes, and glow A
    // marks nothing either, the helper glow ends with it.
    if (!m_GlowAObject && !m_GlowBObject)
        m_HelperGlowShown = false;
}

// Replaces one glow and leaves the other alone. This lets a step place glow B on an item or a
// destination and still hand its answer back to ShowHint, which places glow A through ShowGlowAt.
void CHint::PlaceGlow(bool second, qe::CSceneObject* object, const bf::CVector2& point, bool onScene)
{
    (second ? m_GlowBObject : m_GlowAObject) = object;
    if (second)
        m_GlowBOnScene = onScene;
    bf::misc::anim::CClip& clip = second ? *m_GlowB : *m_GlowA;
    clip.SetPosition(point);
    clip.Stop();
    clip.Play();
}

bool CHint::ShowGlowAt(qe::CSceneObject* object)
{
    if (!object)
        return false;
    qe::CScene* top = TopScene();
    qe::CAreaObject* area = nullptr;
    // A scene can choose a better place to mark: for an object "door" the area "door_hint" is used
    // if the top scene has one. The area then replaces the object altogether, so
    // DropGlowsOfGoneObjects watches the area from here on.
    if (top && top->TryGetAreaObject(qe::RecordName((std::string(object->GetName().Chars()) + "_hint").c_str()), area))
        object = area;
    PlaceGlow(false, object, ScreenPoint(*object));
    return true;
}

// Lets a scene overrule the whole search: while one of the marker objects is not hidden, the hint
// points at the way to the scene paired with it. ShowHint asks this first and reports the hint as
// not used.
bool CHint::CheckArrowMarkers()
{
    static const char* const markers[][2] = {{"show_hint_here_b1", "Back_1"}, {"show_hint_here_b2", "Back_2"}};
    qe::CScene* top = TopScene();
    if (!top)
        return false;
    // The order of the table decides: with both markers visible, "show_hint_here_b1" wins.
    for (const auto& marker : markers) {
        qe::CSceneObject* object = top->FindObject(qe::RecordName(marker[0]));
        if (!object || object->HasFlag(qe::ObjectHidden))
            continue;
        const qe::CQuest* quest = top->GetQuest();
        PlaceGlow(false, object, ArrowPoint(quest ? quest->FindScene(qe::RecordName(marker[1])) : nullptr, *object));
        return true;
    }
    return false;
}

// Answers only while the scene has an active minigame block and an area "mg_hint". That area is
// returned for glow A; "mg_hint1" is optional and gets glow B here.
qe::CSceneObject* CHint::FindMinigameHint()
{
    qe::CScene* top = TopScene();
    qe::CAreaObject* area = nullptr;
    if (!top || top->GetActiveMinigameBlockCount() == 0 || !top->TryGetAreaObject(qe::RecordName("mg_hint"), area))
        return nullptr;
    qe::CAreaObject* second = nullptr;
    if (top->TryGetAreaObject(qe::RecordName("mg_hint1"), second))
        PlaceGlow(true, second, ScreenPoint(*second));
    return area;
}

qe::CSceneObject* CHint::FindPlainClick(qe::CScene& scene)
{
    qe::CSceneObject* answer = scene.GetHintObject(kNoItem, true);
    // Any other answer, null included, goes back as it is. Only names with the prefix "tp_" need
    // the second question below.
    if (!answer || !StartsWith(answer->GetName().Chars(), "tp_"))
        return answer;
    // An object to take and put: the second glow shows where it goes.
    const std::string item = std::string(scene.GetName().Chars()) + "/" + (answer->GetName().Chars() + 3);
    // The + 3 above cuts off "tp_": for "tp_key" in the scene "lab" the question is about the item
    // "lab/key". With no place for it the object is still returned, and only glow B is missing.
    if (qe::CSceneObject* place = scene.GetHintObject(qe::RecordName(item.c_str()), true))
        PlaceGlow(true, place, ScreenPoint(*place));
    return answer;
}

namespace {

// The items the player has to try: the taken objects of the item panel's
// shown cells while it replaces the strip, otherwise the strip's complete
// items that are not a closed complex item. Each comes with its cell.
struct Candidate {
    qe::CSceneObject* item;
    int cell;
};

} // namespace

// Asks the scene about one item after another and stops at the first it has a use for. The item's
// cell gets glow B, and the returned object, the place to use it on, gets glow A from ShowHint.
qe::CSceneObject* CHint::FindUsableItem(qe::CScene& scene)
{
    // While the item panel replaces the strip only its cells are tried; the function returns
    // before it reaches the strip.
    if (IsHogPanelMode()) {
        auto& panel = m_Panel->GetHogInventory();
        for (int cell = 0; cell < panel.GetShownCount(); ++cell) {
            qe::CSceneObject* item = panel.GetTakenObject(cell);
            qe::CSceneObject* answer = item ? scene.GetHintObject(item->GetPath(), true) : nullptr;
            if (answer) {
                PlaceGlow(true, item, panel.GetCellScreenPosition(cell), false);
                return answer;
            }
        }
        return nullptr;
    }
    for (int cell = 0; m_Inventory && cell < m_Inventory->GetCount(); ++cell) {
        qe::CSceneObject* item = m_Inventory->GetItem(cell);
        // Half-collected items cannot be used yet, and pending complex items have their own steps,
        // FindComplexItemWork and FindItemsForComplex.
        if (!item || !m_Inventory->IsCellComplete(cell) || m_Inventory->IsComplexPending(cell))
            continue;
        if (qe::CSceneObject* answer = scene.GetHintObject(item->GetPath(), true)) {
            m_Inventory->Show(false);
            // ScrollToCell returns the point for the glow, so the strip is scrolled to the item as
            // part of placing it.
            PlaceGlow(true, item, bf::CVector2::FromPoint(m_Inventory->ScrollToCell(cell)), false);
            return answer;
        }
    }
    return nullptr;
}

// The first block that leads to the target decides. Null means that no scene-link block of this
// scene goes there, and callers then try something else or mark nothing.
qe::CSceneObject* CHint::LinkTo(qe::CScene& scene, const qe::RecordName& target) const
{
    qe::scripts::CBlockBase* const* blocks = scene.GetScriptBlocks();
    const int blockCount = blocks ? scene.GetScriptBlockCount() : 0;
    for (int b = 0; b < blockCount; ++b)
        if (blocks[b] && blocks[b]->GetKind() == qe::scripts::BlockScene) {
            // The cast relies on the kind test above; blocks of other kinds must not get here.
            const auto* link = static_cast<const qe::scripts::CSceneBlock*>(blocks[b]);
            if (link->GetTargetSceneName() == target)
                return link->GetObject();
        }
    return nullptr;
}

// Looks for work in the close-ups that this scene links to. The object to click there is not on
// the screen yet, so the object of this scene that opens the close-up is returned instead.
qe::CSceneObject* CHint::FindCloseupEntry(qe::CScene& scene)
{
    qe::CScene* closeups[kMaxLinked] = {};
    const int count = scene.GetLinkedCloseups(closeups, kMaxLinked);
    for (int i = 0; i < count; ++i) {
        qe::CSceneObject* answer = closeups[i] ? closeups[i]->GetHintObject(kNoItem, true) : nullptr;
        if (!answer || !answer->GetScene())
            continue;
        // A close-up without a link block in this scene cannot be pointed at, so the loop goes on
        // to the next one.
        if (qe::CSceneObject* link = LinkTo(scene, answer->GetScene()->GetName()))
            return link;
    }
    return nullptr;
}

// Uses two glows at once: the helper glow marks the target in the scene, and glow B sits on the
// helper button. The fields are set directly, not through PlaceGlow, because glow B's object is
// the target while its clip is drawn elsewhere.
bool CHint::FindHelperHere(qe::CScene& scene)
{
    const qe::RecordName partner = HelperPath();
    qe::CSceneObject* answer = partner.IsEmpty() ? nullptr : scene.GetHintObject(partner, true);
    if (!answer)
        return false;
    m_GlowBObject = answer;
    m_GlowBOnScene = true;
    m_HelperGlowShown = true;
    m_HelperGlow->SetPosition(ScreenPoint(*answer));
    m_HelperGlow->Stop();
    m_HelperGlow->Play();
    const bf::CPoint centre = m_Panel->GetHelperButton().GetCenter();
    m_GlowB->SetPosition(bf::CVector2::FromPoint(centre));
    m_GlowB->Stop();
    m_GlowB->Play();
    return true;
}

// Tries three things in order: the nearest scene with a plain click to do, a linked scene that has
// a hidden-object game, and the nearest scene where a held item is of use. A result of -1 means
// the step has dealt with the hint itself and ShowHint must stop; 1 leaves the object in answer
// for ShowHint to mark.
int CHint::ShowTheWay(qe::CScene& scene, qe::CSceneObject*& answer, bool& free)
{
    const bool hogPanel = IsHogPanelMode();
    int distance = 0;
    qe::CScene* nearest = scene.FindNearestHintScene(kNoItem, distance);
    // The hint does not lead out of a hidden-object scene into an ordinary one.
    if (hogPanel && nearest && !IsCloseup(nearest))
        nearest = nullptr;
    // Two answers are needed: the scene to go to, and an object in this scene on the way there.
    // With either missing the next step is tried.
    if (nearest)
        if (qe::CSceneObject* link = scene.GetHintObject(kNoItem, false)) {
            // An ordinary scene is reached by a navigation arrow, so the glow goes there and the
            // search ends. A close-up is opened by clicking its object, so that object becomes the
            // answer, with free set because the work itself lies elsewhere.
            if (!IsCloseup(nearest)) {
                PlaceGlow(false, link, ArrowPoint(nearest, *link));
                return -1;
            }
            free = true;
            answer = link;
            return 1;
        }

    qe::CScene* linked[kMaxLinked] = {};
    const int linkedCount = scene.GetLinkedScenes(linked, kMaxLinked);
    for (int i = 0; m_Panel && i < linkedCount; ++i)
        if (linked[i] && m_Panel->GetHogInventory().HasHog(linked[i]->GetName())) {
            // The glow layer draws glow A only while it marks an object.
            qe::CSceneObject* first = scene.GetObjects().empty() ? nullptr : scene.GetObjects().front().get();
            bf::CVector2 point;
            if (!m_Panel->GetNavigationArrows().ShowHintArrow(linked[i], point)) {
                // No arrow leads there: the scene's own way in is marked.
                first = LinkTo(scene, linked[i]->GetName());
                point = first ? ScreenPoint(*first) : point;
            }
            if (first)
                PlaceGlow(false, first, point);
            return -1;
        }

    std::vector<Candidate> items;
    if (hogPanel) {
        auto& panel = m_Panel->GetHogInventory();
        for (int cell = 0; cell < panel.GetShownCount(); ++cell)
            if (qe::CSceneObject* item = panel.GetTakenObject(cell))
                items.push_back({item, cell});
    } else {
        for (int cell = 0; m_Inventory && cell < m_Inventory->GetCount(); ++cell) {
            qe::CSceneObject* item = m_Inventory->GetItem(cell);
            if (item && m_Inventory->IsCellComplete(cell) && !m_Inventory->IsComplexPending(cell))
                items.push_back({item, cell});
        }
    }
    // The first item with a target wins. Unlike in FindUsableItem its cell gets no glow: only the
    // way is shown.
    for (const Candidate& candidate : items) {
        const qe::RecordName path = candidate.item->GetPath();
        qe::CScene* target = scene.FindNearestHintScene(path, distance);
        qe::CSceneObject* found = target ? scene.GetHintObject(path, false) : nullptr;
        if (!found)
            continue;
        free = true;
        // With the item panel shown no arrow is used; the object found in this scene is marked for
        // an ordinary target as well.
        if (!hogPanel && !IsCloseup(target)) {
            PlaceGlow(false, found, ArrowPoint(target, *found));
            return -1;
        }
        answer = found;
        return 1;
    }
    return 0;
}

// A pending complex item has a close-up scene of its own. If something can be done there, the
// item's cell gets glow B. ShowHint returns false after this, so the button stays ready.
bool CHint::FindComplexItemWork()
{
    qe::CScene* top = TopScene();
    const qe::CQuest* quest = top ? top->GetQuest() : nullptr;
    for (int cell = 0; quest && m_Inventory && cell < m_Inventory->GetCount(); ++cell) {
        qe::RecordName name;
        if (!m_Inventory->IsComplexPending(cell) || !m_Inventory->GetComplexScene(cell, name))
            continue;
        qe::CScene* closeup = quest->FindScene(name);
        // The close-up is asked directly, whether or not it is open at the moment.
        if (!closeup || !closeup->GetHintObject(kNoItem, true))
            continue;
        PlaceGlow(true, m_Inventory->GetItem(cell), bf::CVector2::FromPoint(m_Inventory->ScrollToCell(cell)), false);
        m_Inventory->Show(false);
        return true;
    }
    return false;
}

// Works in two passes: first the pending complex items and their close-ups are collected, then
// each complete ordinary item is tried on all of them. Both passes follow the order of the strip,
// so the leftmost fitting item decides.
bool CHint::FindItemsForComplex()
{
    qe::CScene* top = TopScene();
    const qe::CQuest* quest = top ? top->GetQuest() : nullptr;
    if (!quest || !m_Inventory)
        return false;
    std::vector<std::pair<int, qe::CScene*>> complexes;
    for (int cell = 0; cell < m_Inventory->GetCount(); ++cell) {
        qe::RecordName name;
        if (m_Inventory->IsComplexPending(cell) && m_Inventory->GetComplexScene(cell, name))
            if (qe::CScene* closeup = quest->FindScene(name))
                complexes.emplace_back(cell, closeup);
    }
    if (complexes.empty())
        return false;
    for (int cell = 0; cell < m_Inventory->GetCount(); ++cell) {
        qe::CSceneObject* item = m_Inventory->GetItem(cell);
        if (!item || !m_Inventory->IsCellComplete(cell) || m_Inventory->IsComplexPending(cell))
            continue;
        const qe::RecordName path = item->GetPath();
        for (const auto& complex : complexes)
            if (complex.second->GetHintObject(path, false)) {
                // The glow marks the cell of the complex item, not the cell of the item that fits
                // into it.
                PlaceGlow(true, m_Inventory->GetItem(complex.first),
                          bf::CVector2::FromPoint(m_Inventory->ScrollToCell(complex.first)), false);
                m_Inventory->Show(false);
                // The stack needs no null test: the quest was reached through TopScene, which
                // gives null without a stack.
                m_SceneStack->CloseAll();
                return true;
            }
    }
    return false;
}

// The counterpart of FindHelperHere for other scenes, with the same results as ShowTheWay: -1 when
// an arrow has been marked, 1 with answer and free set for a close-up, 0 for nothing.
int CHint::FindHelperElsewhere(qe::CScene& scene, qe::CSceneObject*& answer, bool& free)
{
    const qe::RecordName partner = HelperPath();
    if (partner.IsEmpty())
        return 0;
    int distance = 0;
    qe::CScene* nearest = scene.FindNearestHintScene(partner, distance);
    qe::CSceneObject* found = nearest ? scene.GetHintObject(partner, false) : nullptr;
    if (!found)
        return 0;
    if (!IsCloseup(nearest)) {
        PlaceGlow(false, found, ArrowPoint(nearest, *found));
        return -1;
    }
    free = true;
    answer = found;
    return 1;
}

// Each step runs only while answer is still null, so the order of the steps is their priority.
// Moving one changes both what the player is shown first and whether the hint costs a recharge.
bool CHint::ShowHint()
{
    // Cleared before any step, so that a helper glow from an earlier hint does not show along with
    // the new answer; FindHelperHere sets it again.
    m_HelperGlowShown = false;
    if (m_Inventory && m_Inventory->IsFoundBoxShown())
        m_Inventory->CloseFoundBox();
    if (CheckArrowMarkers())
        return false;
    qe::CScene* top = TopScene();
    if (!top)
        return false;
    // Set by the steps that only point the way. It matters only if the search reaches the last
    // line, since the early returns already state their result.
    bool free = false;
    qe::CSceneObject* answer = FindMinigameHint();
    if (!answer)
        answer = FindPlainClick(*top);
    if (!answer)
        answer = FindUsableItem(*top);
    if (!answer && IsHogPanelMode() && !IsCloseup(top))
        answer = FindCloseupEntry(*top);
    if (!answer) {
        // Returns at once because both glows are already in place and there is no object left for
        // ShowGlowAt.
        if (FindHelperHere(*top))
            return true;
        if (!IsCloseup(top) || top->GetName() == qe::RecordName(kWayOutCloseup))
            if (ShowTheWay(*top, answer, free) < 0)
                return false;
    }
    if (!answer) {
        if (FindComplexItemWork() || FindItemsForComplex())
            return false;
        if (FindHelperElsewhere(*top, answer, free) < 0)
            return false;
    }
    if (!answer) {
        if (IsCloseup(top) && m_SceneStack->GetCloseupCount() > 0) {
            // Nothing to do in the close-up: it closes, and the search runs
            // again in the scene below once it has gone.
            m_SceneStack->GetCloseup(m_SceneStack->GetCloseupCount() - 1).BeginClose();
            m_PendingSearch = true;
            return false;
        }
        if (!m_Panel)
            return false;
        // Last resort: the first taken item of the hidden-object panel for which this scene has
        // any answer. It is free, like the other pointers.
        for (const qe::RecordName& path : m_Panel->GetHogInventory().GetTakenPaths())
            if ((answer = top->GetHintObject(path, false)) != nullptr) {
                free = true;
                break;
            }
        if (!answer)
            return false;
    }
    // ShowGlowAt must stay on the left of the &&, so that a free hint gets its glow too. A plain
    // click here gives true and the button is used up; a link to a close-up glows as well but
    // gives false.
    return ShowGlowAt(answer) && !free;
}

} // namespace game
