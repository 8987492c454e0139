#pragma once
// One running level: every scene of one quest record built at once, the
// quest's script runtime, the fallback objects of the typed lookups, a clock
// for its animations, and the game's snapshot taker. The play screen owns
// it, steps its scripts every frame, asks it for scenes and objects, and
// saves and loads its state inside the save game; the state's size is fixed
// when the quest is built. The quest draws nothing itself. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "quest/QuestFallbacks.h"
#include "quest/QuestRecords.h"
#include "quest/QuestScriptsInterface.h"
#include "quest/Scene.h"

namespace bf {
class CClock;
}

namespace qe {

class CSavableState;
class CSceneObject;
class CStateWriter;

class CQuest {
public:
    // A new unnamed clock under the root clock; no scenes yet.
    explicit CQuest(CSavableState* listener);
    ~CQuest();
    CQuest(const CQuest&) = delete;
    CQuest& operator=(const CQuest&) = delete;

    // Builds the scenes of the record, sizes the state and makes the
    // fallback objects.
    void Init(const CQuestRecord& record, CSavableState* listener);
    // Gives the quest its script runtime (which it owns) and adds the
    // runtime's state to the quest's.
    void SetScripts(std::unique_ptr<CQuestScriptsInterface> scripts);
    CQuestScriptsInterface* GetScripts() const { return m_Scripts.get(); }

    const RecordName& GetName() const { return m_Name; }
    int GetSceneCount() const { return int(m_Scenes.size()); }
    CScene* GetScene(int index) const { return m_Scenes[size_t(index)].get(); }
    CScene* FindScene(const RecordName& name) const;
    CScene* FindSceneByGuid(int64_t guid) const;
    // "scene/object": the top-level object of that name in that scene
    // (split at the first "/"); null when either is missing.
    CSceneObject* FindObjectByPath(const char* path) const;
    // The first scene flagged as the start scene; null when none.
    CScene* GetStartScene() const;
    const CQuestFallbacks& GetFallbacks() const { return m_Fallbacks; }
    bf::CClock* GetClock() const { return m_Clock; }

    void UpdateScripts();
    void ActivateScripts();
    bool IsBusy() const;
    // Asks the game for a snapshot; its answer is not needed.
    void RequestSave();
    void SetCheatMarkersVisible(bool visible);

    // Scene count, each scene's GUID and state, then the scripts' state.
    int GetStateSize() const { return m_StateSize; }
    void SaveState(CStateWriter& writer);
    // False for a state of another quest or version of the data; scenes
    // loaded before the mismatch keep what they took, so the caller drops
    // the quest.
    bool LoadState(const void* data, int size);

    // A counted pause of the quest's clock.
    void Pause(bool pause);
    bool IsPaused() const;

private:
    std::vector<std::unique_ptr<CScene>> m_Scenes;
    RecordName m_Name;
    std::unique_ptr<CQuestScriptsInterface> m_Scripts;
    CSavableState* m_Listener;
    int m_StateSize = 4;
    CQuestFallbacks m_Fallbacks;
    bf::CClock* m_Clock;
};

} // namespace qe
