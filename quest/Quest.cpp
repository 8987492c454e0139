/*
 * Holds the scenes of one quest and its scripts, and moves their state to and from a save as one
 * stream. Init comes before SetScripts, because it drops any scripts and sizes the state from the
 * scenes alone; SetScripts then adds the scripts' share. SaveState and LoadState walk the scenes
 * in the same order, so a state fits only a quest built with the same scenes. Most script calls do
 * nothing when no scripts are set.
 */
#include "quest/Quest.h"

#include <cstring>

#include "core/TimeManager.h"
#include "quest/SavableState.h"
#include "quest/SceneObject.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace qe {

CQuest::CQuest(CSavableState* listener)
    : m_Listener(listener), m_Clock(bf::CTimeManager::GetInstance().CreateClock("", nullptr)) {}

CQuest::~CQuest() {
    // The scripts go first: commands and minigames they still hold may
    // refer to scene objects when they are deleted.
    m_Scripts.reset();
    m_Scenes.clear();
    m_Fallbacks.Destroy();
    m_Clock->Destroy();
}

void CQuest::Init(const CQuestRecord& record, CSavableState* listener) {
    m_Name.Assign(record.m_Id);
    m_Scenes.clear();
    m_Scenes.reserve(size_t(record.m_SceneCount));
    const CSceneRecord* scene = record.GetFirstScene();
    for (int i = 0; i < record.m_SceneCount; ++i, scene = scene->GetNext()) {
        m_Scenes.push_back(std::make_unique<CScene>());
        m_Scenes.back()->InitFromRecord(*scene, this);
    }
    // Mirrors SaveState: 4 bytes for the scene count, then 8 for each GUID plus the scene's own
    // state. Two scenes of 10 and 20 bytes give 4 + 18 + 28 = 50.
    m_StateSize = 4;
    for (const auto& each : m_Scenes) m_StateSize += 8 + each->GetStateSize();
    m_Scripts.reset();
    m_Listener = listener;
    // Create looks for the start scene, so the scenes and their flags must be in place by now.
    m_Fallbacks.Create(*this);
}

void CQuest::SetScripts(std::unique_ptr<CQuestScriptsInterface> scripts) {
    // The old runtime's share comes off while it still exists to be asked; otherwise a replacement
    // would be counted on top of it.
    if (m_Scripts) m_StateSize -= m_Scripts->GetStateSize();
    m_Scripts = std::move(scripts);
    if (m_Scripts) m_StateSize += m_Scripts->GetStateSize();
}

CScene* CQuest::FindScene(const RecordName& name) const {
    for (const auto& scene : m_Scenes)
        if (scene->GetName() == name) return scene.get();
    return nullptr;
}

CScene* CQuest::FindSceneByGuid(int64_t guid) const {
    for (const auto& scene : m_Scenes)
        if (scene->GetGuid() == guid) return scene.get();
    return nullptr;
}

CSceneObject* CQuest::FindObjectByPath(const char* path) const {
    // A null path and one without a slash both end here. "hall/door/knob" asks the scene "hall"
    // for an object named "door/knob".
    const char* slash = path ? std::strchr(path, '/') : nullptr;
    if (!slash) return nullptr;
    RecordName sceneName, objectName;
    sceneName.AssignRange(path, size_t(slash - path));
    objectName.Assign(slash + 1);
    const CScene* scene = FindScene(sceneName);
    return scene ? scene->FindObject(objectName) : nullptr;
}

CScene* CQuest::GetStartScene() const {
    for (const auto& scene : m_Scenes)
        if (scene->HasFlag(SceneStart)) return scene.get();
    return nullptr;
}

void CQuest::UpdateScripts() {
    if (m_Scripts) m_Scripts->Update();
}

void CQuest::ActivateScripts() {
    if (m_Scripts) m_Scripts->ActivateAll();
}

bool CQuest::IsBusy() const { return m_Scripts && m_Scripts->IsBusy(); }

void CQuest::RequestSave() {
    if (m_Listener) m_Listener->SaveState();
}

void CQuest::SetCheatMarkersVisible(bool visible) {
    for (const auto& scene : m_Scenes) scene->SetCheatMarkersVisible(visible);
}

void CQuest::SaveState(CStateWriter& writer) {
    writer.WriteInt(int32_t(m_Scenes.size()));
    for (const auto& scene : m_Scenes) {
        writer.WriteInt64(scene->GetGuid());
        scene->SaveState(writer);
    }
    if (m_Scripts) m_Scripts->SaveState(writer);
}

bool CQuest::LoadState(const void* data, int size) {
    CStateReader reader(data, size);
    const int32_t count = reader.ReadInt();
    if (reader.HasFailed() || count != int32_t(m_Scenes.size())) return false;
    for (const auto& scene : m_Scenes) {
        const int64_t guid = reader.ReadInt64();
        if (reader.HasFailed() || guid != scene->GetGuid() || !scene->LoadState(reader)) return false;
    }
    return !m_Scripts || m_Scripts->LoadState(reader);
}

void CQuest::Pause(bool pause) { m_Clock->Pause(pause); }

bool CQuest::IsPaused() const { return m_Clock->IsPaused(); }

} // namespace qe
