/*
 * Builds the scene scripts, wires their blocks together and then drives them each frame.
 * Construction goes in stages: all blocks must exist before successors and members can be
 * resolved, since both may lie in another scene. The order of the scripts is also the order of the
 * saved state and of the visited marks used by the hint search. That search walks scene links
 * depth first and keeps the smallest depth found.
 */
#include "quest/scripts/QuestScripts.h"

#include <algorithm>
#include <climits>

#include "quest/Quest.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/scripts/ActiveBlocks.h"
#include "quest/scripts/BlockBase.h"
#include "quest/scripts/CycleBlock.h"
#include "quest/scripts/GroupBlock.h"
#include "quest/scripts/SceneBlock.h"
#include "quest/scripts/SceneScript.h"

namespace qe::scripts {

CQuestScripts::CQuestScripts(const CQuestScriptRecord& record, CQuest& quest, void* gameContext)
    : m_Quest(quest), m_BlockCount(record.m_BlockCount) {
    std::vector<CBlockBase*> all;
    const CSceneScriptRecord* script = record.GetFirstSceneScript();
    for (int i = 0; i < record.m_SceneScriptCount; ++i, script = script->GetNext()) {
        CScene* scene = quest.FindSceneByGuid(script->m_SceneGuid);
        if (!scene) continue;
        m_Scripts.push_back(std::make_unique<CSceneScript>(this, *script, scene, gameContext));
        const CSceneScript& added = *m_Scripts.back();
        all.insert(all.end(), added.GetBlocks(), added.GetBlocks() + added.GetBlockCount());
    }
    m_Visited.assign(m_Scripts.size(), 0);
    // Inputs are known only to the block that waits for them, so each block is tested against
    // every other to turn that relation round. If B lists A as an input, B becomes a successor of
    // A.
    for (CBlockBase* block : all) {
        std::vector<CBlockBase*> successors;
        for (CBlockBase* other : all)
            if (other->DependsOn(*block)) successors.push_back(other);
        if (!successors.empty()) block->SetSuccessors(std::move(successors));
    }
    for (CBlockBase* block : all)
        if (block->GetKind() == BlockGroup || block->GetKind() == BlockCycle)
            static_cast<CMembersBlock*>(block)->SetMembers(all.data(), int(all.size()));
}

CQuestScripts::CQuestScripts(CQuest& quest) : m_Quest(quest), m_BlockCount(0) {}

// Destroys the scripts while the other members, such as the busy count, still exist; member
// destruction begins only after this body.
CQuestScripts::~CQuestScripts() { m_Scripts.clear(); }

void CQuestScripts::Update() {
    if (!m_Activated) ActivateAll();
    for (const auto& script : m_Scripts) script->UpdateBlocks();
}

void CQuestScripts::ActivateAll() {
    // Set before the loop, so an Update made during activation would not activate the blocks
    // again.
    m_Activated = true;
    for (const auto& script : m_Scripts) script->ActivateBlocks();
}

void CQuestScripts::ReleaseBusy() {
    // An unmatched release must not leave the count below 0, where clicks
    // would be taken while a tree runs.
    if (m_BusyCount <= 0) return;
    if (--m_BusyCount == 0) m_Quest.RequestSave();
}

CScene* CQuestScripts::FindScene(const RecordName& name) const { return m_Quest.FindScene(name); }

int CQuestScripts::GetStateSize() const {
    // 4 bytes hold the script count and 8 each script's GUID, matching what SaveState writes. Two
    // scripts with states of 10 and 20 bytes give 4 + 18 + 28 = 50.
    int size = 4;
    for (const auto& script : m_Scripts) size += 8 + script->GetStateSize();
    return size;
}

void CQuestScripts::SaveState(CStateWriter& writer) const {
    writer.WriteInt(int32_t(m_Scripts.size()));
    for (const auto& script : m_Scripts) {
        writer.WriteInt64(script->GetGuid());
        script->SaveState(writer);
    }
}

bool CQuestScripts::LoadState(CStateReader& reader) {
    const int32_t count = reader.ReadInt();
    // Scripts are matched by position, so both the count and the GUID at each place must equal
    // those saved.
    if (reader.HasFailed() || count != int32_t(m_Scripts.size())) return false;
    for (const auto& script : m_Scripts) {
        const int64_t guid = reader.ReadInt64();
        if (reader.HasFailed() || guid != script->GetGuid() || !script->LoadState(reader)) return false;
    }
    return true;
}

int CQuestScripts::GetLinkDistance(const CSceneScript& from, const RecordName& sceneName, const RecordName& item) {
    std::fill(m_Visited.begin(), m_Visited.end(), 0);
    m_HintBestDepth = INT_MAX;
    // Marking the starting scene keeps the search from leading back through it.
    for (size_t i = 0; i < m_Scripts.size(); ++i)
        if (m_Scripts[i].get() == &from) m_Visited[i] = 1;
    SearchLinks(sceneName, item, 1);
    return m_HintBestDepth;
}

void CQuestScripts::SearchLinks(const RecordName& sceneName, const RecordName& item, int depth) {
    // A path that is already as long as the best one cannot improve it. This also cuts the search
    // short once a near target is known.
    if (depth >= m_HintBestDepth) return;
    size_t found = m_Scripts.size();
    for (size_t i = 0; i < m_Scripts.size(); ++i) {
        const CScene* scene = m_Scripts[i]->GetScene();
        if (scene && scene->GetName() == sceneName) {
            found = i;
            break;
        }
    }
    if (found == m_Scripts.size() || m_Visited[found]) return;
    CSceneScript& script = *m_Scripts[found];
    // If the named scene B lacks the item but links to C, which has it, B is searched at depth 1
    // and C at depth 2, so the distance is 2.
    if (script.HasDirectHintTarget(item)) {
        m_HintBestDepth = depth;
        return;
    }
    m_Visited[found] = 1;
    for (const CSceneBlock* link : script.GetIndex().GetSceneLinks())
        SearchLinks(link->GetTargetSceneName(), item, depth + 1);
    // Unmarked on the way back, so that the marks cover the current path only. A scene first
    // reached by a long path can then be searched again by a shorter one, while loops are still
    // cut.
    m_Visited[found] = 0;
}

} // namespace qe::scripts
