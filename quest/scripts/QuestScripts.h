#pragma once
// The script runtime of one running quest: a scene script per scene script
// record, every block wired to the blocks that list it as an input (across
// scenes), all blocks stepped every frame, and the busy count that decides
// when the game may take a snapshot. Each running command tree, and each
// solved minigame until its block completes, holds one unit; when the count
// falls back to 0 the quest asks the game for a snapshot. The runtime saves
// and loads every block's flag byte inside the quest's state, keyed by the
// scene and block GUIDs. The quest owns it. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "quest/QuestScriptsInterface.h"
#include "quest/scripts/ScriptRecords.h"

namespace qe {
class CQuest;
class CScene;
}

namespace qe::scripts {

class CSceneScript;

class CQuestScripts : public CQuestScriptsInterface {
public:
    // Builds the scripts of the record's scene scripts whose scene exists
    // in the quest (the others are passed over).
    CQuestScripts(const CQuestScriptRecord& record, CQuest& quest, void* gameContext);
    // A runtime without scene scripts, for a quest that has no script record.
    explicit CQuestScripts(CQuest& quest);
    ~CQuestScripts() override;
    CQuestScripts(const CQuestScripts&) = delete;
    CQuestScripts& operator=(const CQuestScripts&) = delete;

    // The first call activates every block; each call updates them all.
    void Update() override;
    void ActivateAll() override;
    bool IsBusy() const override { return m_BusyCount > 0; }
    // Every block has had its first activation.
    bool IsActivated() const { return m_Activated; }
    int GetStateSize() const override;
    void SaveState(CStateWriter& writer) const override;
    bool LoadState(CStateReader& reader) override;

    void AddBusy() { ++m_BusyCount; }
    // The release that brings the count to 0 requests a snapshot.
    void ReleaseBusy();
    int GetBusyCount() const { return m_BusyCount; }

    CScene* FindScene(const RecordName& name) const;
    CQuest& GetQuest() const { return m_Quest; }
    int GetScriptCount() const { return int(m_Scripts.size()); }
    CSceneScript* GetScript(int index) const { return m_Scripts[size_t(index)].get(); }
    int GetBlockCount() const { return m_BlockCount; }

    // Links between the from script's scene and the nearest scene (from the
    // named one on) whose index has a direct hint target for the item,
    // following available links only; 1 when the named scene has one,
    // INT_MAX when none is reachable.
    int GetLinkDistance(const CSceneScript& from, const RecordName& sceneName, const RecordName& item);

private:
    void SearchLinks(const RecordName& sceneName, const RecordName& item, int depth);

    CQuest& m_Quest;
    std::vector<std::unique_ptr<CSceneScript>> m_Scripts;
    int m_HintBestDepth = 0;
    std::vector<uint8_t> m_Visited;
    bool m_Activated = false;
    int m_BlockCount;
    int m_BusyCount = 0;
};

} // namespace qe::scripts
