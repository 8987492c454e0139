/*
 * Builds the blocks of one scene from its record and connects them with the scene, the runtime,
 * the index of usable blocks and the cheat overlay. The blocks lie in one vector, one run per
 * kind, and Offer walks such a run for clicks and scene events. In the other direction a block
 * reports that it became usable or not, and the script passes this to the index and then the
 * overlay; cursor, hint and navigation questions are answered from the index. Saved state relies
 * on the same block order.
 */
#include "quest/scripts/SceneScript.h"

#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/scripts/ActionBlock.h"
#include "quest/scripts/ActiveBlocks.h"
#include "quest/scripts/AutoActionBlock.h"
#include "quest/scripts/CheatOverlay.h"
#include "quest/scripts/CycleBlock.h"
#include "quest/scripts/EnvironmentBlock.h"
#include "quest/scripts/GroupBlock.h"
#include "quest/scripts/MinigameBlock.h"
#include "quest/scripts/OrBlock.h"
#include "quest/scripts/QuestScripts.h"
#include "quest/scripts/SceneBlock.h"
#include "quest/scripts/SceneEventBlock.h"

namespace qe::scripts {

namespace {

// The caller owns the new block. A kind without a case of its own, BlockOr included, becomes a
// COrBlock, so a new kind needs a case here.
CBlockBase* CreateBlock(BlockKind kind, const CBlockRecord& record, CSceneScript* script, void* gameContext) {
    switch (kind) {
    case BlockAction: return new CActionBlock(record, script, gameContext);
    case BlockEnvironment: return new CEnvironmentBlock(record, script, gameContext);
    case BlockAutoAction: return new CAutoActionBlock(record, script, gameContext);
    case BlockScene: return new CSceneBlock(record, script, gameContext);
    case BlockMinigame: return new CMinigameBlock(record, script, gameContext);
    case BlockSceneEvent: return new CSceneEventBlock(record, script, gameContext);
    case BlockGroup: return new CGroupBlock(record, script, gameContext);
    case BlockCycle: return new CCycleBlock(record, script, gameContext);
    default: return new COrBlock(record, script, gameContext);
    }
}

} // namespace

CSceneScript::CSceneScript(CQuestScripts* runtime, const CSceneScriptRecord& record, CScene* scene,
                           void* gameContext)
    : m_Scene(scene), m_Runtime(runtime), m_Guid(record.m_SceneGuid) {
    // Running total of the counts: with 3, 0 and 2 blocks in the first three kinds, their runs
    // start at 0, 3 and 3, and the fourth kind starts at 5.
    int first = 0;
    for (int kind = 0; kind < kBlockKindCount; ++kind) {
        m_First[kind] = first;
        m_Count[kind] = record.GetBlockCount(BlockKind(kind));
        first += m_Count[kind];
    }
    // Both exist before the first block is created, because the reports of a block go straight to
    // them without a null check.
    m_Overlay = std::make_unique<CCheatOverlay>(*this);
    m_Index = std::make_unique<CActiveBlocks>(*this, runtime);
    if (m_Scene) m_Scene->SetScript(this);
    m_Blocks.reserve(size_t(first));
    for (int kind = 0; kind < kBlockKindCount; ++kind) {
        const CBlockRecord* block = record.GetFirstBlock(BlockKind(kind));
        for (int i = 0; i < m_Count[kind]; ++i, block = block->GetNext())
            m_Blocks.push_back(CreateBlock(BlockKind(kind), *block, this, gameContext));
    }
}

CSceneScript::~CSceneScript() {
    // The vector holds plain pointers, so the blocks are deleted by hand, and before the index and
    // the overlay that they report to.
    for (CBlockBase* block : m_Blocks) delete block;
    m_Blocks.clear();
    m_Index.reset();
    m_Overlay.reset();
}

// The cast relies on the constructor: the run of a kind holds only what CreateBlock made for that
// kind, so Block must be the class that belongs to it. A callback that returns false throughout
// turns the dispatch into a visit of the whole run.
template <class Block, class Use>
bool CSceneScript::Offer(BlockKind kind, Use use) const {
    for (int i = 0; i < m_Count[kind]; ++i)
        if (use(*static_cast<Block*>(m_Blocks[size_t(m_First[kind] + i)]))) return true;
    return false;
}

bool CSceneScript::OnUse(CSceneObject& object, const RecordName& item) {
    // Before the first activation no block is usable yet.
    if (!m_Runtime || !m_Runtime->IsActivated() || m_Runtime->IsBusy()) return false;
    // Each pass covers all action blocks before the next begins. If the first block would answer
    // "too early" and the second accepts the item, the second one wins despite its place.
    return Offer<CActionBlock>(BlockAction, [&](CActionBlock& b) { return b.UseCorrect(object, item); }) ||
           Offer<CActionBlock>(BlockAction, [&](CActionBlock& b) { return b.UseTooEarly(object, item); }) ||
           Offer<CActionBlock>(BlockAction, [&](CActionBlock& b) { return b.UseOtherItem(object, item); }) ||
           Offer<CEnvironmentBlock>(BlockEnvironment, [&](CEnvironmentBlock& b) { return b.Use(object, item); }) ||
           Offer<CSceneBlock>(BlockScene, [&](CSceneBlock& b) { return b.OnClick(object); });
}

void CSceneScript::ForEachRequiredItem(const CSceneObject& object,
                                       const std::function<void(const RecordName& item)>& required) const {
    // Returning false keeps the walk going, so several active blocks on one object each report
    // their item, and the same item can be reported twice.
    Offer<CActionBlock>(BlockAction, [&](CActionBlock& b) {
        // A block wanting a plain click is told too (with no item): an item
        // used on it is a wrong action as well.
        if (b.IsActive() && b.GetObjectName() == object.GetName()) required(b.GetActiveObjectName());
        return false;
    });
}

void CSceneScript::OnSceneEvent(bool opened) {
    // Returning false lets each event block hear the event, also after an earlier one has acted on
    // it.
    Offer<CSceneEventBlock>(BlockSceneEvent, [&](CSceneEventBlock& b) {
        b.OnSceneEvent(opened);
        return false;
    });
}

void CSceneScript::UpdateBlocks() {
    for (size_t i = 0; i < m_Blocks.size(); ++i) m_Blocks[i]->Update();
}

void CSceneScript::ActivateBlocks() {
    for (size_t i = 0; i < m_Blocks.size(); ++i) m_Blocks[i]->Activate();
}

// Without a runtime there is no busy count to keep, and the call does nothing.
void CSceneScript::AddBusy() {
    if (m_Runtime) m_Runtime->AddBusy();
}

void CSceneScript::ReleaseBusy() {
    if (m_Runtime) m_Runtime->ReleaseBusy();
}

void CSceneScript::SetActionBlockActive(CActionBlock& block, bool on) {
    m_Index->SetActionBlockActive(block, on);
    m_Overlay->OnActionBlockActive(block, on);
}

void CSceneScript::SetSceneBlockAvailable(CSceneBlock& block, bool on) {
    m_Index->SetSceneBlockAvailable(block, on);
    m_Overlay->OnSceneBlockAvailable(block, on);
}

void CSceneScript::SetMinigameBlockActive(CMinigameBlock& block, bool on) {
    m_Index->SetMinigameBlockActive(block, on);
    m_Overlay->OnMinigameBlockActive(block, on);
}

bool CSceneScript::ClickCheatMarkerAt(const bf::CPoint& point) { return m_Overlay->Click(point); }

bool CSceneScript::UpdateCursorAt(const bf::CPoint& point, const RecordName& item) {
    // A hovered cheat marker wins: the index is then not told about this point. False only means
    // that no marker was hit, not that nothing lies under the cursor.
    if (m_Overlay->UpdateHover(point)) return true;
    m_Index->UpdateCursor(point, item);
    return false;
}

int CSceneScript::GetCursorTarget(CSceneObject*& object) { return m_Index->GetCursorTarget(object); }
CScene* CSceneScript::GetCursorTargetScene() { return m_Index->GetCursorTargetScene(); }
void CSceneScript::SetCheatOverlayVisible(bool visible) { m_Overlay->SetVisible(visible); }
void CSceneScript::RenderCheatOverlay(bf::CRenderer& renderer) { m_Overlay->Render(renderer); }

CSceneObject* CSceneScript::GetHintObject(const RecordName& item, bool directOnly) {
    return m_Index->GetHintObject(item, directOnly);
}
CScene* CSceneScript::FindNearestHintScene(const RecordName& item, int& distance) {
    return m_Index->FindNearestHintScene(item, &distance);
}
bool CSceneScript::HasDirectHintTarget(const RecordName& item) const { return m_Index->HasDirectHintTarget(item); }
int CSceneScript::GetLinkedScenes(CScene** scenes, int maximum) { return m_Index->GetLinkedScenes(scenes, maximum); }
int CSceneScript::GetLinkObjects(CSceneObject** objects, int maximum) {
    return m_Index->GetLinkObjects(objects, maximum);
}
int CSceneScript::GetLinkedCloseups(CScene** scenes, int maximum) {
    return m_Index->GetLinkedCloseups(scenes, maximum);
}
int CSceneScript::GetCloseupLinkObjects(CSceneObject** objects, int maximum) {
    return m_Index->GetCloseupLinkObjects(objects, maximum);
}
int CSceneScript::GetActiveActionBlockCount() { return m_Index->GetActionBlockCount(); }
CBlockBase* CSceneScript::GetFirstActiveMinigameBlock() { return m_Index->GetFirstMinigameBlock(); }
int CSceneScript::GetActiveMinigameBlockCount() { return m_Index->GetMinigameBlockCount(); }
CSceneBlock* CSceneScript::GetFirstSceneLink() const { return m_Index->GetFirstSceneLink(); }
int CSceneScript::GetSceneLinkCount() const { return m_Index->GetSceneLinkCount(); }

// Blocks are written in vector order, by kind and then by record. Three blocks give 4 + 3 * 9 = 31
// bytes, which GetStateSize must keep matching.
void CSceneScript::SaveState(CStateWriter& writer) const {
    writer.WriteInt(int32_t(m_Blocks.size()));
    for (const CBlockBase* block : m_Blocks) {
        writer.WriteInt64(block->GetGuid());
        block->SaveState(writer);
    }
}

// Accepts only a state with the same number of blocks and the same GUIDs in the same order. The
// blocks are loaded as they are read, so after a false return those before the failing one already
// hold the loaded state.
bool CSceneScript::LoadState(CStateReader& reader) {
    const int32_t count = reader.ReadInt();
    if (reader.HasFailed() || count != int32_t(m_Blocks.size())) return false;
    for (CBlockBase* block : m_Blocks) {
        const int64_t guid = reader.ReadInt64();
        if (reader.HasFailed() || guid != block->GetGuid()) return false;
        // A truncated state stops before the block takes a byte it lacks.
        if (reader.GetSize() - reader.GetPosition() < 1 || !block->LoadState(reader)) return false;
    }
    return true;
}

} // namespace qe::scripts
