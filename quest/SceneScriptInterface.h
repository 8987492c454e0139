#pragma once
// What a scene asks of its scene script: the script runtime's scene script
// implements it and registers itself with CScene::SetScript. A scene
// without a script dispatches no clicks and answers every script question
// with 0, false or null. Main thread only.
#include <functional>

#include "core/Geometry.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
}

namespace qe {

class CScene;
class CSceneObject;

namespace scripts {
class CBlockBase;
}

class CSceneScriptInterface {
public:
    virtual ~CSceneScriptInterface() = default;

    // The scene was entered (true) or left (false).
    virtual void OnSceneEvent(bool entered) = 0;
    // A click on the object with the held item (empty: none); true when a
    // block took it.
    virtual bool OnUse(CSceneObject& object, const RecordName& item) = 0;
    // Calls required with the item each active action block that names the
    // object waits for (empty for a block that wants a plain click).
    virtual void ForEachRequiredItem(const CSceneObject& object,
                                     const std::function<void(const RecordName& item)>& required) const = 0;
    virtual bool ClickCheatMarkerAt(const bf::CPoint& point) = 0;
    // True while a cheat marker is under the point.
    virtual bool UpdateCursorAt(const bf::CPoint& point, const RecordName& item) = 0;
    // The cursor state under the cursor, with its object.
    virtual int GetCursorTarget(CSceneObject*& object) = 0;
    virtual CScene* GetCursorTargetScene() = 0;
    virtual void SetCheatOverlayVisible(bool visible) = 0;
    virtual void RenderCheatOverlay(bf::CRenderer& renderer) = 0;

    // The hint and navigation questions of the game.
    virtual CSceneObject* GetHintObject(const RecordName& item, bool directOnly) = 0;
    virtual CScene* FindNearestHintScene(const RecordName& item, int& distance) = 0;
    // Fill up to maximum entries; answer how many.
    virtual int GetLinkedScenes(CScene** scenes, int maximum) = 0;
    virtual int GetLinkObjects(CSceneObject** objects, int maximum) = 0;
    virtual int GetLinkedCloseups(CScene** scenes, int maximum) = 0;
    virtual int GetCloseupLinkObjects(CSceneObject** objects, int maximum) = 0;
    virtual int GetActiveActionBlockCount() = 0;
    virtual scripts::CBlockBase* GetFirstActiveMinigameBlock() = 0;
    virtual int GetActiveMinigameBlockCount() = 0;
    virtual scripts::CBlockBase* const* GetScriptBlocks() = 0;
    virtual int GetScriptBlockCount() = 0;
};

// The game's reaction to a held item that an object's waiting block does
// not want: receives the item the block wants. One for the process.
using WrongActionCallback = void (*)(const RecordName& wantedItem);
void SetWrongActionCallback(WrongActionCallback callback);
WrongActionCallback GetWrongActionCallback();

} // namespace qe
