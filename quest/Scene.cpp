/*
 * Runs one scene: builds its objects from the compiled records, keeps them in a list from front to
 * back, and sends frames, clicks, saves and script questions through it. CreateObject walks the
 * records with a moving pointer, and InitFromRecord keeps each result as a template beside a live
 * clone. Changes to a filled list are queued and applied at the start of Update, so code called
 * while the list is walked does not shift it. SaveState, LoadState and GetStateSize share one byte
 * layout and must change together.
 */
#include "quest/Scene.h"

#include <cmath>
#include <map>
#include <string>

#include "core/Log.h"
#include "quest/ObjectClassRegistry.h"
#include "quest/ObjectLookup.h"
#include "quest/Quest.h"
#include "quest/SceneScriptInterface.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace qe {

namespace {

// One callback for all scenes; while it is null, UseActiveObjectAt reports no wanted items.
WrongActionCallback g_WrongAction = nullptr;

// Depths closer than this count as equal and the GUIDs decide.
constexpr float kDepthTie = 1.1920929e-7f;

// Groups nested deeper than this are not built: building, drawing and hit
// testing walk groups recursively, and a hostile description could nest
// them deep enough to exhaust the stack.
constexpr int kMaxGroupNesting = 32;

} // namespace

void SetWrongActionCallback(WrongActionCallback callback) { g_WrongAction = callback; }
WrongActionCallback GetWrongActionCallback() { return g_WrongAction; }

// Defined here because unique_ptr needs the complete CSceneObject type to delete it, and the
// header only declares that type.
CScene::~CScene() = default;

void CScene::InitFromRecord(const CSceneRecord& record, CQuest* quest) {
    if (!quest) return;
    m_Quest = quest;
    m_Name.Assign(record.m_Id);
    m_Guid = record.m_Guid;
    m_Flags = record.m_Flags;
    m_Size = record.m_Size;
    m_WorkArea = record.m_WorkArea;
    m_Templates.reserve(size_t(record.m_ObjectCount));
    m_Objects.reserve(size_t(record.m_ObjectCount) * 2);
    const CObjectRecord* object = record.GetFirstObject();
    // The loop has no step for the record pointer: CreateObject moves it on, also for an object it
    // skips.
    for (int i = 0; i < record.m_ObjectCount; ++i) {
        std::unique_ptr<CSceneObject> made = CreateObject(object);
        if (!made) continue;
        std::unique_ptr<CSceneObject> live = made->Clone();
        // Depths run -1, -2, -3 in record order, so the first record ends up on top. A skipped
        // record uses up no number, as the list size is what counts.
        live->SetDepth(-float(m_Objects.size() + 1));
        m_Objects.push_back(std::move(live));
        m_Templates.push_back(std::move(made));
    }
}

std::unique_ptr<CSceneObject> CScene::CreateObject(const CObjectRecord*& record) {
    const CObjectRecord& source = *record;
    // The pointer moves on before anything can fail, so a skipped group takes its children with it
    // and the caller continues at the next sibling.
    record = source.GetNext();
    const char* kindName = CObjectClassRegistry::GetKindName(source.m_Kind);
    // A custom class named in the record wins over the built-in class of its kind. With neither,
    // the name is empty.
    const std::string className = !source.m_CType.IsEmpty() ? source.m_CType.Chars() : kindName ? kindName : "";
    if (m_BuildDepth >= kMaxGroupNesting) {
        bf::CLog::GetInstance().Print("quest", 2, "Scene '%s': object '%s' is nested more than %i groups deep, skipped",
                                      m_Name.Chars(), source.m_Id.Chars(), kMaxGroupNesting);
        return nullptr;
    }
    std::unique_ptr<CSceneObject> object = CObjectClassRegistry::GetInstance().Create(className, this);
    // A custom class must make an object of the record's own kind, because the record accessors,
    // such as GetImage, return null for any other kind.
    if (!object || object->GetKind() != KindOfRecord(source.m_Kind)) {
        bf::CLog::GetInstance().Print("quest", 2, "Scene '%s': object '%s' of class '%s' cannot be built, skipped",
                                      m_Name.Chars(), source.m_Id.Chars(), className.c_str());
        return nullptr;
    }
    // Raised only around InitFromRecord, so a CreateObject call made from inside it sees one level
    // more, while siblings all start from the same value.
    ++m_BuildDepth;
    object->InitFromRecord(source);
    --m_BuildDepth;
    return object;
}

CSceneObject* CScene::FindObject(const RecordName& name) const {
    for (const auto& object : m_Objects)
        if (object->GetName() == name) return object.get();
    return nullptr;
}

CImageObject* CScene::GetImageObject(const RecordName& name) const {
    return LookupAs<CImageObject>(FindObject(name), name, m_Name, m_Quest);
}
CClipObject* CScene::GetClipObject(const RecordName& name) const {
    return LookupAs<CClipObject>(FindObject(name), name, m_Name, m_Quest);
}
CVideoObject* CScene::GetVideoObject(const RecordName& name) const {
    return LookupAs<CVideoObject>(FindObject(name), name, m_Name, m_Quest);
}
CAreaObject* CScene::GetAreaObject(const RecordName& name) const {
    return LookupAs<CAreaObject>(FindObject(name), name, m_Name, m_Quest);
}
CGroupObject* CScene::GetGroupObject(const RecordName& name) const {
    return LookupAs<CGroupObject>(FindObject(name), name, m_Name, m_Quest);
}
bool CScene::TryGetImageObject(const RecordName& name, CImageObject*& out) const {
    return LookupAs(FindObject(name), name, m_Name, m_Quest, false, out);
}
bool CScene::TryGetClipObject(const RecordName& name, CClipObject*& out) const {
    return LookupAs(FindObject(name), name, m_Name, m_Quest, false, out);
}
bool CScene::TryGetVideoObject(const RecordName& name, CVideoObject*& out) const {
    return LookupAs(FindObject(name), name, m_Name, m_Quest, false, out);
}
bool CScene::TryGetAreaObject(const RecordName& name, CAreaObject*& out) const {
    return LookupAs(FindObject(name), name, m_Name, m_Quest, false, out);
}
bool CScene::TryGetGroupObject(const RecordName& name, CGroupObject*& out) const {
    return LookupAs(FindObject(name), name, m_Name, m_Quest, false, out);
}

std::unique_ptr<CSceneObject> CScene::CreateFromTemplate(const RecordName& name) const {
    for (const auto& object : m_Templates)
        if (object->GetName() == name) return object->Clone();
    return nullptr;
}

int CScene::IndexOf(const CSceneObject* object) const {
    for (size_t i = 0; i < m_Objects.size(); ++i)
        if (m_Objects[i].get() == object) return int(i);
    return -1;
}

void CScene::InsertObjectOnTop(CSceneObject* object) {
    if (!object || IndexOf(object) >= 0) return;
    // An empty list has no front object to serve as the reference, so the object goes in at once.
    if (m_Objects.empty()) {
        m_Objects.emplace_back(object);
        return;
    }
    m_Insertions.push_back({std::unique_ptr<CSceneObject>(object), m_Objects.front().get(), false});
}

void CScene::AddObjectAfter(CSceneObject* object, CSceneObject* reference) {
    // The reference is only compared by address in Update and never followed, so it may be deleted
    // while the insertion waits.
    if (object) m_Insertions.push_back({std::unique_ptr<CSceneObject>(object), reference, true});
}

void CScene::RemoveObject(CSceneObject* object) {
    if (IndexOf(object) < 0) {
        for (auto it = m_Insertions.begin(); it != m_Insertions.end(); ++it)
            if (it->object.get() == object) {
                m_Insertions.erase(it);
                return;
            }
    }
    // An object that is neither live nor waiting is queued too, as is one removed twice. Update
    // looks each pointer up again and ignores those it no longer finds.
    m_Removals.push_back(object);
}

template <class Visit>
void CScene::ForEachVideo(Visit&& visit) const {
    for (const auto& object : m_Objects) {
        // The cast has no runtime check and rests on GetKind alone, so an object reporting
        // KindVideo must be a CVideoObject.
        if (object->GetKind() == KindVideo) visit(static_cast<CVideoObject&>(*object));
        if (object->GetKind() != KindGroup) continue;
        for (const auto& child : static_cast<const CGroupObject&>(*object).GetChildren())
            if (child->GetKind() == KindVideo) visit(static_cast<CVideoObject&>(*child));
    }
}

void CScene::Enter() {
    // The count tells no visit (0), a first visit (1) and a repeated one (2) apart. It is raised
    // before the script hears of the entry, so a script asking during its first event already
    // reads 1.
    if (m_VisitCount < 2) ++m_VisitCount;
    ForEachVideo([](CVideoObject& video) { video.OnSceneEnter(); });
    if (m_Script) m_Script->OnSceneEvent(true);
}

void CScene::Leave(bool stopVideos) {
    if (stopVideos) ForEachVideo([](CVideoObject& video) { video.OnSceneLeave(); });
    // The script is told of the leave even when the videos play on.
    if (m_Script) m_Script->OnSceneEvent(false);
}

void CScene::Update() {
    // Taken first: an object's update may queue further changes for the
    // next frame.
    std::vector<CInsertion> insertions = std::move(m_Insertions);
    m_Insertions.clear();
    m_Objects.reserve(m_Objects.size() + insertions.size());
    for (CInsertion& entry : insertions) {
        // Looked up anew for each entry, because every insertion shifts the positions behind it.
        // With the reference at 3, the object goes to 4 when it belongs after it and to 3 when
        // before.
        int index = IndexOf(entry.reference);
        index = index < 0 ? int(m_Objects.size()) : index + (entry.after ? 1 : 0);
        m_Objects.insert(m_Objects.begin() + index, std::move(entry.object));
    }
    // Removals come after insertions, so an object that is leaving in this same update can still
    // serve as the reference for its replacement.
    std::vector<CSceneObject*> removals = std::move(m_Removals);
    m_Removals.clear();
    for (CSceneObject* object : removals) {
        const int index = IndexOf(object);
        if (index >= 0) m_Objects.erase(m_Objects.begin() + index);
    }
    for (size_t i = 0; i < m_Objects.size(); ++i) m_Objects[i]->Update();
    // Sorting after the objects' updates lets depths changed in this frame count for the next
    // drawing.
    if (m_ResortNeeded) Sort();
}

void CScene::Render(bf::CRenderer& renderer) {
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if ((*it)->IsDrawn()) (*it)->Draw(renderer);
    // Drawn last, so the overlay lies over all objects.
    if (m_Script) m_Script->RenderCheatOverlay(renderer);
}

// Each object under the point gets the click first through its own OnClick, if interactive, and
// then through the script. If both refuse, the click falls through to the object below. With an
// item in hand, the items the refusing object wanted are reported on the way, so one click can
// report for several objects and still be taken by a lower one. Without a script even interactive
// objects get no click.
bool CScene::UseActiveObjectAt(const bf::CPoint& point, const RecordName& item) {
    if (!m_Script) return false;
    for (size_t i = 0; i < m_Objects.size(); ++i) {
        CSceneObject& object = *m_Objects[i];
        if (!object.HitTest(point)) continue;
        if (object.IsInteractive() && object.OnClick(point)) return true;
        if (m_Script->OnUse(object, item)) return true;
        if (!item.IsEmpty() && g_WrongAction)
            m_Script->ForEachRequiredItem(object, [](const RecordName& wanted) { g_WrongAction(wanted); });
    }
    return false;
}

bool CScene::ClickCheatMarkerAt(const bf::CPoint& point) { return m_Script && m_Script->ClickCheatMarkerAt(point); }

bool CScene::UpdateCursorAt(const bf::CPoint& point, const RecordName& item) {
    return m_Script && m_Script->UpdateCursorAt(point, item);
}

int CScene::GetCursorTarget(CSceneObject*& object) {
    // Cleared first, so the caller gets null rather than an old pointer when there is no script.
    object = nullptr;
    return m_Script ? m_Script->GetCursorTarget(object) : 0;
}

CScene* CScene::GetCursorTargetScene() { return m_Script ? m_Script->GetCursorTargetScene() : nullptr; }

void CScene::SetCheatMarkersVisible(bool visible) {
    if (m_Script) m_Script->SetCheatOverlayVisible(visible);
}

CSceneObject* CScene::GetHintObject(const RecordName& item, bool directOnly) {
    return m_Script ? m_Script->GetHintObject(item, directOnly) : nullptr;
}

CScene* CScene::FindNearestHintScene(const RecordName& item, int& distance) {
    // Without a script, distance keeps the value the caller gave it.
    return m_Script ? m_Script->FindNearestHintScene(item, distance) : nullptr;
}

int CScene::GetLinkedScenes(CScene** scenes, int maximum) {
    return m_Script ? m_Script->GetLinkedScenes(scenes, maximum) : 0;
}

int CScene::GetLinkObjects(CSceneObject** objects, int maximum) {
    return m_Script ? m_Script->GetLinkObjects(objects, maximum) : 0;
}

int CScene::GetLinkedCloseups(CScene** scenes, int maximum) {
    return m_Script ? m_Script->GetLinkedCloseups(scenes, maximum) : 0;
}

int CScene::GetCloseupLinkObjects(CSceneObject** objects, int maximum) {
    return m_Script ? m_Script->GetCloseupLinkObjects(objects, maximum) : 0;
}

int CScene::GetActiveActionBlockCount() { return m_Script ? m_Script->GetActiveActionBlockCount() : 0; }

scripts::CBlockBase* CScene::GetFirstActiveMinigameBlock() {
    return m_Script ? m_Script->GetFirstActiveMinigameBlock() : nullptr;
}

int CScene::GetActiveMinigameBlockCount() { return m_Script ? m_Script->GetActiveMinigameBlockCount() : 0; }

scripts::CBlockBase* const* CScene::GetScriptBlocks() { return m_Script ? m_Script->GetScriptBlocks() : nullptr; }

int CScene::GetScriptBlockCount() { return m_Script ? m_Script->GetScriptBlockCount() : 0; }

bool CScene::IsAbove(const CSceneObject& a, const CSceneObject& b) {
    // From magnitude 1 upward, neighbouring floats are at least kDepthTie apart, so there only
    // equal depths tie. Distinct depths can tie only nearer to zero.
    if (std::fabs(a.GetDepth() - b.GetDepth()) < kDepthTie) return a.GetGuid() > b.GetGuid();
    return a.GetDepth() > b.GetDepth();
}

// An insertion sort: stable, and safe with an order whose near ties are not
// transitive (the standard sorts may run past the array on such an order).
void CScene::Sort() {
    // Everything before i is already in order. Depths 1, 3, 2 become 3, 1, 2 and then 3, 2, 1.
    for (size_t i = 1; i < m_Objects.size(); ++i) {
        std::unique_ptr<CSceneObject> moving = std::move(m_Objects[i]);
        size_t j = i;
        for (; j > 0 && IsAbove(*moving, *m_Objects[j - 1]); --j) m_Objects[j] = std::move(m_Objects[j - 1]);
        m_Objects[j] = std::move(moving);
    }
}

void CScene::SaveState(CStateWriter& writer) {
    if (m_ResortNeeded) Sort();
    writer.WriteInt(int32_t(m_Objects.size()));
    writer.WriteInt(m_VisitCount);
    for (const auto& object : m_Objects) {
        writer.WriteInt64(object->GetGuid());
        float depth = object->GetDepth();
        int32_t bits;
        // The depth is written as its bit pattern, so loading restores exactly the same value.
        std::memcpy(&bits, &depth, 4);
        writer.WriteInt(bits);
    }
    // The states follow in a pass of their own, because LoadState must have restored the order
    // before any object reads its state.
    for (const auto& object : m_Objects) object->SaveState(writer);
}

// False undoes nothing: the visit count, the order and the states of some objects may already have
// been replaced.
bool CScene::LoadState(CStateReader& reader) {
    const int32_t count = reader.ReadInt();
    const int32_t visits = reader.ReadInt();
    if (reader.HasFailed()) return false;
    m_VisitCount = visits;
    // Checked before the vector is made, so the size allocated is the scene's own object count and
    // not just a number from the saved data.
    if (count != int32_t(m_Objects.size())) return false;
    std::vector<std::pair<int64_t, float>> saved(static_cast<size_t>(count));
    for (auto& [guid, depth] : saved) {
        guid = reader.ReadInt64();
        depth = reader.ReadFloat();
    }
    if (reader.HasFailed()) return false;
    // A later pair for the same id gives its depth to every object of that id.
    std::map<int64_t, float> depths;
    // Saved pairs (7, 3.0) and (7, 1.0) leave depth 1.0 for both objects with id 7.
    for (const auto& [guid, depth] : saved) depths[guid] = depth;
    // The objects go back into the order they were saved in (each saved id
    // takes the first object of that id not yet placed), so each state below
    // is read by the object that wrote it. Sorting again by the loaded depths
    // would not reproduce that order where depths tie or ids repeat.
    std::vector<size_t> order;
    // With live ids 5, 7, 5 and saved ids 7, 5, 5, the order becomes 1, 0, 2.
    order.reserve(saved.size());
    std::vector<bool> placed(m_Objects.size(), false);
    for (const auto& entry : saved) {
        size_t i = 0;
        while (i < m_Objects.size() && (placed[i] || m_Objects[i]->GetGuid() != entry.first)) ++i;
        // A saved id without a free object means the data does not fit this scene. Nothing has
        // been moved yet, so the live list is still whole.
        if (i == m_Objects.size()) return false;
        placed[i] = true;
        order.push_back(i);
    }
    std::vector<std::unique_ptr<CSceneObject>> objects;
    objects.reserve(m_Objects.size());
    for (size_t k = 0; k < order.size(); ++k) {
        // The counts match and each index is taken once, so every object is moved over and none is
        // lost when the list is replaced.
        objects.push_back(std::move(m_Objects[order[k]]));
        objects.back()->SetDepth(depths[saved[k].first]);
    }
    m_Objects = std::move(objects);
    for (const auto& object : m_Objects)
        if (!object->LoadState(reader)) return false;
    return true;
}

int CScene::GetStateSize() const {
    // The 8 bytes are the two counts; each object adds 12 for its GUID and depth, plus its own
    // state. Three objects need 44 bytes before their states.
    int size = 8;
    for (const auto& object : m_Objects) size += 12 + object->GetStateSize();
    return size;
}

} // namespace qe
