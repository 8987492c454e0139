#pragma once
// The script of one scene: its blocks (grouped by kind), the routing of the
// player's clicks and held items to them, the scene-event blocks fired when
// the scene opens or closes, the index of the blocks usable right now and
// the developer's cheat markers. It registers itself with its scene, which
// asks it the click, cursor, hint and navigation questions.
//
// A click goes to the action blocks in three passes (the right use of an
// active block; the right item too early; another item with a reaction),
// then to the environment blocks, then to the scene links; the first block
// that takes it ends the dispatch. Nothing is taken while the quest's
// runtime is busy. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "quest/SceneScriptInterface.h"
#include "quest/scripts/ScriptRecords.h"

namespace qe {
class CCheatOverlay;
class CStateReader;
class CStateWriter;
}

namespace qe::scripts {

class CActionBlock;
class CActiveBlocks;
class CBlockBase;
class CMinigameBlock;
class CQuestScripts;
class CSceneBlock;

class CSceneScript : public CSceneScriptInterface {
public:
    CSceneScript(CQuestScripts* runtime, const CSceneScriptRecord& record, CScene* scene, void* gameContext);
    ~CSceneScript() override;
    CSceneScript(const CSceneScript&) = delete;
    CSceneScript& operator=(const CSceneScript&) = delete;

    // --- what the scene asks -----------------------------------------------
    void OnSceneEvent(bool opened) override;
    bool OnUse(CSceneObject& object, const RecordName& item) override;
    void ForEachRequiredItem(const CSceneObject& object,
                             const std::function<void(const RecordName& item)>& required) const override;
    bool ClickCheatMarkerAt(const bf::CPoint& point) override;
    bool UpdateCursorAt(const bf::CPoint& point, const RecordName& item) override;
    int GetCursorTarget(CSceneObject*& object) override;
    CScene* GetCursorTargetScene() override;
    void SetCheatOverlayVisible(bool visible) override;
    void RenderCheatOverlay(bf::CRenderer& renderer) override;
    CSceneObject* GetHintObject(const RecordName& item, bool directOnly) override;
    CScene* FindNearestHintScene(const RecordName& item, int& distance) override;
    int GetLinkedScenes(CScene** scenes, int maximum) override;
    int GetLinkObjects(CSceneObject** objects, int maximum) override;
    int GetLinkedCloseups(CScene** scenes, int maximum) override;
    int GetCloseupLinkObjects(CSceneObject** objects, int maximum) override;
    int GetActiveActionBlockCount() override;
    CBlockBase* GetFirstActiveMinigameBlock() override;
    int GetActiveMinigameBlockCount() override;
    CBlockBase* const* GetScriptBlocks() override { return m_Blocks.data(); }
    int GetScriptBlockCount() override { return int(m_Blocks.size()); }

    // --- what the runtime and the blocks ask -------------------------------
    void UpdateBlocks();
    void ActivateBlocks();
    void AddBusy();
    void ReleaseBusy();
    // Update the index, then the cheat markers.
    void SetActionBlockActive(CActionBlock& block, bool on);
    void SetSceneBlockAvailable(CSceneBlock& block, bool on);
    void SetMinigameBlockActive(CMinigameBlock& block, bool on);
    bool HasDirectHintTarget(const RecordName& item) const;
    CSceneBlock* GetFirstSceneLink() const;
    int GetSceneLinkCount() const;

    CBlockBase* const* GetBlocks() const { return m_Blocks.data(); }
    int GetBlockCount() const { return int(m_Blocks.size()); }
    // The blocks of one kind.
    int GetFirstIndex(BlockKind kind) const { return m_First[kind]; }
    int GetKindCount(BlockKind kind) const { return m_Count[kind]; }
    CScene* GetScene() const { return m_Scene; }
    CQuestScripts* GetRuntime() const { return m_Runtime; }
    int64_t GetGuid() const { return m_Guid; }
    CActiveBlocks& GetIndex() const { return *m_Index; }
    CCheatOverlay& GetCheatOverlay() const { return *m_Overlay; }

    // The block count, then each block's GUID and flag byte.
    void SaveState(CStateWriter& writer) const;
    bool LoadState(CStateReader& reader);
    int GetStateSize() const { return 4 + 9 * GetBlockCount(); }

private:
    // Offers the click to the blocks of a kind in order until one takes it.
    template <class Block, class Use>
    bool Offer(BlockKind kind, Use use) const;

    CScene* m_Scene;
    CQuestScripts* m_Runtime;
    int m_First[kBlockKindCount] = {};
    int m_Count[kBlockKindCount] = {};
    std::vector<CBlockBase*> m_Blocks;  // owned
    std::unique_ptr<CCheatOverlay> m_Overlay;
    std::unique_ptr<CActiveBlocks> m_Index;
    int64_t m_Guid;
};

} // namespace qe::scripts
