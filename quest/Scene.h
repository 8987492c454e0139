#pragma once
// One place of the quest: a named, fixed-size picture area with its objects
// in drawing order and, once the scripts give it one, its scene script.
// Built with all its objects when the quest is built: each record makes a
// template object and a live clone of it; the live list is ordered by
// depth (largest first, a near tie going to the greater GUID), drawn from
// its end and hit-tested from its start, so the first object is on top.
// Insertions and removals wait for the next update. The scene saves its
// objects' depths and states and counts how often it was entered (up to 2).
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Geometry.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
}

namespace qe {

class CAreaObject;
class CClipObject;
class CGroupObject;
class CImageObject;
class CQuest;
class CSceneObject;
class CSceneScriptInterface;
class CStateReader;
class CStateWriter;
class CVideoObject;

namespace scripts {
class CBlockBase;
}

class CScene {
public:
    CScene() = default;
    ~CScene();
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // Nothing without a quest; otherwise takes the record's fields and
    // builds every top-level object.
    void InitFromRecord(const CSceneRecord& record, CQuest* quest);
    // One object from the record at the pointer, which moves past it (and
    // its children). Null, after a log line, for a record whose class name
    // is not registered or makes an object of another kind, and for one
    // nested in more than 32 groups.
    std::unique_ptr<CSceneObject> CreateObject(const CObjectRecord*& record);
    void SetScript(CSceneScriptInterface* script) { m_Script = script; }
    CSceneScriptInterface* GetScript() const { return m_Script; }

    // The first live top-level object of that name; null when none.
    CSceneObject* FindObject(const RecordName& name) const;
    // The live object of that name and kind, else the quest's fallback of
    // the kind after a message box "Error" naming the object and the scene.
    CImageObject* GetImageObject(const RecordName& name) const;
    CClipObject* GetClipObject(const RecordName& name) const;
    CVideoObject* GetVideoObject(const RecordName& name) const;
    CAreaObject* GetAreaObject(const RecordName& name) const;
    CGroupObject* GetGroupObject(const RecordName& name) const;
    // The same without the message: false with the fallback in out.
    bool TryGetImageObject(const RecordName& name, CImageObject*& out) const;
    bool TryGetClipObject(const RecordName& name, CClipObject*& out) const;
    bool TryGetVideoObject(const RecordName& name, CVideoObject*& out) const;
    bool TryGetAreaObject(const RecordName& name, CAreaObject*& out) const;
    bool TryGetGroupObject(const RecordName& name, CGroupObject*& out) const;
    // A new clone of the template of that name; null when none.
    std::unique_ptr<CSceneObject> CreateFromTemplate(const RecordName& name) const;

    // The scene takes the object (unless it is live already) and puts it on
    // top; in an empty scene at once, otherwise at the next update.
    void InsertObjectOnTop(CSceneObject* object);
    // The scene takes the object and puts it right after the reference (at
    // the end when the reference is gone) at the next update.
    void AddObjectAfter(CSceneObject* object, CSceneObject* reference);
    // A live object is deleted at the next update; one still waiting to be
    // inserted is deleted now.
    void RemoveObject(CSceneObject* object);
    // While set, the live list is sorted at every update and before saving.
    void SetResortNeeded(bool resort) { m_ResortNeeded = resort ? 1 : 0; }

    void Enter();
    // The scene is left for another; videos stop unless that one is a
    // close-up.
    void Leave(bool stopVideos);
    void Update();
    void Render(bf::CRenderer& renderer);

    // A click at a scene point with the held item (empty: none), offered to
    // every object under it from the top, hidden ones included.
    bool UseActiveObjectAt(const bf::CPoint& point, const RecordName& item);
    bool ClickCheatMarkerAt(const bf::CPoint& point);
    bool UpdateCursorAt(const bf::CPoint& point, const RecordName& item);
    int GetCursorTarget(CSceneObject*& object);
    CScene* GetCursorTargetScene();
    void SetCheatMarkersVisible(bool visible);

    // The script's answers; 0, false or null without a script.
    CSceneObject* GetHintObject(const RecordName& item, bool directOnly);
    CScene* FindNearestHintScene(const RecordName& item, int& distance);
    int GetLinkedScenes(CScene** scenes, int maximum);
    int GetLinkObjects(CSceneObject** objects, int maximum);
    int GetLinkedCloseups(CScene** scenes, int maximum);
    int GetCloseupLinkObjects(CSceneObject** objects, int maximum);
    int GetActiveActionBlockCount();
    scripts::CBlockBase* GetFirstActiveMinigameBlock();
    int GetActiveMinigameBlockCount();
    scripts::CBlockBase* const* GetScriptBlocks();
    int GetScriptBlockCount();

    const RecordName& GetName() const { return m_Name; }
    int64_t GetGuid() const { return m_Guid; }
    const bf::CPoint& GetSize() const { return m_Size; }
    const bf::CRect& GetWorkArea() const { return m_WorkArea; }
    int GetFlags() const { return m_Flags; }
    bool HasFlag(int mask) const { return (m_Flags & mask) != 0; }
    int GetVisitCount() const { return m_VisitCount; }
    CQuest* GetQuest() const { return m_Quest; }
    const std::vector<std::unique_ptr<CSceneObject>>& GetObjects() const { return m_Objects; }
    const std::vector<std::unique_ptr<CSceneObject>>& GetTemplates() const { return m_Templates; }

    // Object count, visit count, each live object's GUID and depth, then
    // each live object's state.
    void SaveState(CStateWriter& writer);
    bool LoadState(CStateReader& reader);
    int GetStateSize() const;

    // a is drawn over b: the depth order of the live list.
    static bool IsAbove(const CSceneObject& a, const CSceneObject& b);

private:
    struct CInsertion {
        std::unique_ptr<CSceneObject> object;
        CSceneObject* reference;
        bool after;
    };

    int IndexOf(const CSceneObject* object) const;
    void Sort();
    // Every live video and every video directly inside a live group.
    template <class Visit>
    void ForEachVideo(Visit&& visit) const;

    RecordName m_Name;
    int64_t m_Guid = 0;
    bf::CPoint m_Size;
    bf::CRect m_WorkArea;
    int m_Flags = 0;
    std::vector<std::unique_ptr<CSceneObject>> m_Objects;
    std::vector<std::unique_ptr<CSceneObject>> m_Templates;
    int m_VisitCount = 0;
    CSceneScriptInterface* m_Script = nullptr;
    CQuest* m_Quest = nullptr;
    uint8_t m_ResortNeeded = 0;
    int m_BuildDepth = 0;  // groups being built around the current record
    std::vector<CInsertion> m_Insertions;
    std::vector<CSceneObject*> m_Removals;
};

} // namespace qe
