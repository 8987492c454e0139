#pragma once
// The blocks of one scene script that can be used right now: the active
// action blocks (ordered by the item they want, compared byte by byte, so
// the plain-click blocks come first), the available scene links and the
// running minigame blocks. It answers the play screen's questions through
// the scene: the cursor state over a point with the held item, where the
// hint points for an item (an object here, or the link towards the nearest
// scene where the item is useful), and which scenes and close-ups can be
// reached from here. Main thread only.
#include <vector>

#include "core/Geometry.h"
#include "quest/QuestRecords.h"

namespace qe {
class CScene;
class CSceneObject;
}

namespace qe::scripts {

class CActionBlock;
class CMinigameBlock;
class CQuestScripts;
class CSceneBlock;
class CSceneScript;

// What the cursor shows over a point.
enum CursorState : int {
    CursorNothing = 0,
    CursorNeedsItem = 1,    // nothing held, or the wrong item
    CursorRightItem = 2,    // the held item is the one wanted here
    CursorClick = 3,        // the object answers a plain click
    CursorLink = 4,         // a link to an ordinary scene
    CursorCloseupLink = 5,  // a link to a close-up
};

class CActiveBlocks {
public:
    CActiveBlocks(CSceneScript& script, CQuestScripts* runtime) : m_Script(script), m_Runtime(runtime) {}

    // Insert unless present / remove if present.
    void SetActionBlockActive(CActionBlock& block, bool on);
    void SetSceneBlockAvailable(CSceneBlock& block, bool on);
    void SetMinigameBlockActive(CMinigameBlock& block, bool on);

    // Finds the cursor target for a scene point and the held item (empty:
    // none); the getters keep the result until the next update.
    void UpdateCursor(const bf::CPoint& point, const RecordName& item);
    int GetCursorTarget(CSceneObject*& object) const {
        object = m_CursorObject;
        return m_CursorState;
    }
    CScene* GetCursorTargetScene() const { return m_CursorScene; }

    // The object of the first active action block here that wants the item
    // (and is not ignored by the hint), else the first hint object of a
    // running minigame; null when none.
    CSceneObject* FindDirectHintObject(const RecordName& item) const;
    bool HasDirectHintTarget(const RecordName& item) const { return FindDirectHintObject(item) != nullptr; }
    // The direct object, or (unless directOnly) the object of the link on
    // the shortest way to a scene with one; null while the runtime is busy.
    CSceneObject* GetHintObject(const RecordName& item, bool directOnly) const;
    // The target scene of that link; the distance (INT_MAX: none) goes to
    // the out parameter when there is one.
    CScene* FindNearestHintScene(const RecordName& item, int* distance) const;

    // Up to maximum entries; 0 when a link's target scene does not exist.
    int GetLinkedScenes(CScene** scenes, int maximum) const;
    int GetLinkObjects(CSceneObject** objects, int maximum) const;
    int GetLinkedCloseups(CScene** scenes, int maximum) const;
    int GetCloseupLinkObjects(CSceneObject** objects, int maximum) const;
    int GetActiveObjects(CSceneObject** objects, int maximum) const;

    const std::vector<CActionBlock*>& GetActionBlocks() const { return m_ActionBlocks; }
    const std::vector<CSceneBlock*>& GetSceneLinks() const { return m_SceneLinks; }
    const std::vector<CMinigameBlock*>& GetMinigameBlocks() const { return m_MinigameBlocks; }
    CSceneBlock* GetFirstSceneLink() const { return m_SceneLinks.empty() ? nullptr : m_SceneLinks.front(); }
    int GetSceneLinkCount() const { return int(m_SceneLinks.size()); }
    CMinigameBlock* GetFirstMinigameBlock() const {
        return m_MinigameBlocks.empty() ? nullptr : m_MinigameBlocks.front();
    }
    int GetMinigameBlockCount() const { return int(m_MinigameBlocks.size()); }
    int GetActionBlockCount() const { return int(m_ActionBlocks.size()); }

private:
    // The link nearest to a scene with a direct target, and its distance.
    const CSceneBlock* FindNearestLink(const RecordName& item, int& distance) const;
    // Fills the scenes or link objects of the links whose target is (or is
    // not) a close-up.
    template <class Entry, class Pick>
    int ListLinks(Entry* out, int maximum, bool closeups, Pick pick) const;

    CSceneScript& m_Script;
    CQuestScripts* m_Runtime;
    std::vector<CActionBlock*> m_ActionBlocks;
    std::vector<CSceneBlock*> m_SceneLinks;
    std::vector<CMinigameBlock*> m_MinigameBlocks;
    CSceneObject* m_CursorObject = nullptr;
    int m_CursorState = CursorNothing;
    CScene* m_CursorScene = nullptr;
};

} // namespace qe::scripts
