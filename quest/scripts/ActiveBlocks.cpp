/*
 * Keeps the lists of usable blocks and answers cursor, hint and link queries from them. Blocks
 * enter and leave through the three setters, and the queries read the lists in their stored order,
 * so that order settles ties. Action blocks are sorted by wanted item, which the hint's binary
 * search relies on; links and minigames stay in the order they were added. A hint looks for a
 * direct object here first and then asks the runtime how far each link is from one.
 */
#include "quest/scripts/ActiveBlocks.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "quest/scripts/ActionBlock.h"
#include "quest/scripts/MinigameBlock.h"
#include "quest/scripts/QuestScripts.h"
#include "quest/scripts/SceneBlock.h"
#include "quest/scripts/SceneScript.h"

namespace qe::scripts {

namespace {

// The order of the action list: the wanted item's bytes as unsigned
// characters.
bool WantsBefore(const RecordName& a, const RecordName& b) { return std::strcmp(a.Chars(), b.Chars()) < 0; }

// Two argument orders are needed: std::upper_bound compares the item with a block, and
// std::equal_range also compares a block with the item.
struct ByItem {
    bool operator()(const CActionBlock* block, const RecordName& item) const {
        return WantsBefore(block->GetActiveObjectName(), item);
    }
    bool operator()(const RecordName& item, const CActionBlock* block) const {
        return WantsBefore(item, block->GetActiveObjectName());
    }
};

template <class Block>
void AddOrRemove(std::vector<Block*>& list, Block& block, bool on) {
    // Blocks are found by address, so a repeated add or remove changes nothing, and erasing keeps
    // the order of the rest.
    const auto at = std::find(list.begin(), list.end(), &block);
    if (on && at == list.end()) list.push_back(&block);
    if (!on && at != list.end()) list.erase(at);
}

bool IsHit(CSceneObject* object, const bf::CPoint& point) { return object && object->HitTest(point); }

} // namespace

// With blocks wanting "", "key", "key" and "rope", a new "key" block goes in at index 3, before
// "rope". An insert that broke this order would also break the equal_range search for hints.
void CActiveBlocks::SetActionBlockActive(CActionBlock& block, bool on) {
    const auto at = std::find(m_ActionBlocks.begin(), m_ActionBlocks.end(), &block);
    if (!on) {
        if (at != m_ActionBlocks.end()) m_ActionBlocks.erase(at);
        return;
    }
    if (at != m_ActionBlocks.end()) return;
    // After the blocks that want the same item: equal names keep the order
    // in which they became active.
    m_ActionBlocks.insert(
        std::upper_bound(m_ActionBlocks.begin(), m_ActionBlocks.end(), block.GetActiveObjectName(), ByItem()), &block);
}

void CActiveBlocks::SetSceneBlockAvailable(CSceneBlock& block, bool on) { AddOrRemove(m_SceneLinks, block, on); }

void CActiveBlocks::SetMinigameBlockActive(CMinigameBlock& block, bool on) {
    AddOrRemove(m_MinigameBlocks, block, on);
}

// Action blocks come before links, and a match for what is in hand ends the search at once. Weaker
// matches are remembered while the loop goes on. A block whose object is missing counts as not
// hit.
void CActiveBlocks::UpdateCursor(const bf::CPoint& point, const RecordName& item) {
    m_CursorObject = nullptr;
    m_CursorState = CursorNothing;
    m_CursorScene = nullptr;
    const bool holding = !item.IsEmpty();
    for (CActionBlock* block : m_ActionBlocks) {
        CSceneObject* object = block->GetObject();
        if (!IsHit(object, point)) continue;
        const RecordName& wanted = block->GetActiveObjectName();
        if (wanted.IsEmpty()) {
            if (!holding) {
                m_CursorObject = object;
                m_CursorState = CursorClick;
                return;
            }
            // An item is held, so a plain click is just a fallback: a later block under the point
            // that wants an item can still replace it.
            if (!m_CursorObject) {
                m_CursorObject = object;
                m_CursorState = CursorClick;
            }
        } else if (wanted == item) {
            m_CursorObject = object;
            m_CursorState = CursorRightItem;
            // Taken when the held item is not the wanted one, or when the hand is empty. While
            // holding, the last such block hit wins, even over a plain-click object; with an empty
            // hand the first one stays.
            return;
        } else if (holding || !m_CursorObject) {
            m_CursorObject = object;
            m_CursorState = CursorNeedsItem;
        }
    }
    if (m_CursorState != CursorNothing) return;
    for (CSceneBlock* link : m_SceneLinks) {
        CSceneObject* object = link->GetObject();
        if (!IsHit(object, point)) continue;
        m_CursorObject = object;
        // The scene stays null when there is no runtime or no such scene, and the state is then
        // CursorLink.
        m_CursorScene = m_Runtime ? m_Runtime->FindScene(link->GetTargetSceneName()) : nullptr;
        m_CursorState = m_CursorScene && m_CursorScene->HasFlag(SceneCloseup) ? CursorCloseupLink : CursorLink;
        return;
    }
}

CSceneObject* CActiveBlocks::FindDirectHintObject(const RecordName& item) const {
    // The sorted list gives the blocks that want this item as one run, in the order they became
    // active. An empty item selects the plain-click blocks at the front.
    const auto range = std::equal_range(m_ActionBlocks.begin(), m_ActionBlocks.end(), item, ByItem());
    for (auto it = range.first; it != range.second; ++it)
        if (!(*it)->IsIgnoredByHint()) return (*it)->GetObject();
    for (const CMinigameBlock* block : m_MinigameBlocks) {
        if (block->IsIgnoredByHint()) continue;
        if (CSceneObject* object = block->GetHintObject(item)) return object;
    }
    return nullptr;
}

const CSceneBlock* CActiveBlocks::FindNearestLink(const RecordName& item, int& distance) const {
    // INT_MAX stands for no way found, and it is set before the early return so that callers can
    // read the distance even without a runtime.
    distance = INT_MAX;
    const CSceneBlock* best = nullptr;
    if (!m_Runtime) return nullptr;
    // A copy: the search reads the indexes of every scene, this one too.
    const std::vector<CSceneBlock*> links = m_SceneLinks;
    for (const CSceneBlock* link : links) {
        const int d = m_Runtime->GetLinkDistance(m_Script, link->GetTargetSceneName(), item);
        // The strict comparison keeps the earlier link on a tie: distances 3, 2, 2 choose the
        // second link. A distance of INT_MAX is not below the start value, so such a link is not
        // chosen.
        if (d < distance) {
            distance = d;
            best = link;
        }
        // A link at distance 1 ends the search, which spares the queries for the links after it.
        if (distance == 1) break;
    }
    return best;
}

CSceneObject* CActiveBlocks::GetHintObject(const RecordName& item, bool directOnly) const {
    if (!m_Runtime || m_Runtime->IsBusy()) return nullptr;
    CSceneObject* direct = FindDirectHintObject(item);
    if (direct || directOnly) return direct;
    int distance;
    const CSceneBlock* link = FindNearestLink(item, distance);
    return link ? link->GetObject() : nullptr;
}

CScene* CActiveBlocks::FindNearestHintScene(const RecordName& item, int* distance) const {
    int best;
    const CSceneBlock* link = FindNearestLink(item, best);
    if (distance) *distance = best;
    // A link is found only with a runtime, so m_Runtime needs no check of its own here.
    return link ? m_Runtime->FindScene(link->GetTargetSceneName()) : nullptr;
}

// Shared by the four link queries: closeups selects the kind of target scene, and pick turns a
// link and its scene into the entry to store.
template <class Entry, class Pick>
int CActiveBlocks::ListLinks(Entry* out, int maximum, bool closeups, Pick pick) const {
    int count = 0;
    for (const CSceneBlock* link : m_SceneLinks) {
        CScene* scene = m_Runtime ? m_Runtime->FindScene(link->GetTargetSceneName()) : nullptr;
        // One missing target voids the whole answer. Entries written to out before it stay there,
        // but the count of 0 tells the caller to ignore them.
        if (!scene) return 0;
        // A full array skips the link instead of ending the loop, so later links are still checked
        // for a missing target.
        if (scene->HasFlag(SceneCloseup) != closeups || count >= maximum) continue;
        // A null entry takes no slot. A link without an object is therefore absent from the object
        // list but present in the scene list, and the two need not match index by index.
        if (Entry entry = pick(*link, scene)) out[count++] = entry;
    }
    return count;
}

int CActiveBlocks::GetLinkedScenes(CScene** scenes, int maximum) const {
    return ListLinks(scenes, maximum, false, [](const CSceneBlock&, CScene* scene) { return scene; });
}

int CActiveBlocks::GetLinkObjects(CSceneObject** objects, int maximum) const {
    return ListLinks(objects, maximum, false, [](const CSceneBlock& link, CScene*) { return link.GetObject(); });
}

int CActiveBlocks::GetLinkedCloseups(CScene** scenes, int maximum) const {
    return ListLinks(scenes, maximum, true, [](const CSceneBlock&, CScene* scene) { return scene; });
}

int CActiveBlocks::GetCloseupLinkObjects(CSceneObject** objects, int maximum) const {
    return ListLinks(objects, maximum, true, [](const CSceneBlock& link, CScene*) { return link.GetObject(); });
}

// Follows the order of the action list. Two active blocks on one object list that object twice.
int CActiveBlocks::GetActiveObjects(CSceneObject** objects, int maximum) const {
    int count = 0;
    for (const CActionBlock* block : m_ActionBlocks) {
        if (count >= maximum) break;
        if (CSceneObject* object = block->GetObject()) objects[count++] = object;
    }
    return count;
}

} // namespace qe::scripts
