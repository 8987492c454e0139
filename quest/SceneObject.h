#pragma once
// The base of everything a scene shows or takes clicks on: pictures, click
// areas, groups, clips and videos. An object is built by its scene from its
// record in the quest description (which it points into and never owns),
// drawn and updated by the scene, found by name by commands, minigames and
// the play screen, and saves its GUID and flags (a few kinds a little more).
//
// Flags are 16 bits: ObjectNotInteractive keeps an object drawn but out of
// clicks, ObjectHidden and ObjectCollected take it out of both. The alpha
// factor (-1: none) fades the object and, through groups, its children.
// Main thread only.
#include <cstdint>
#include <memory>

#include "core/FixedString.h"
#include "core/Geometry.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
}

namespace qe {

class CScene;
class CQuest;
class CStateReader;
class CStateWriter;

enum SceneObjectFlag : uint16_t {
    ObjectNotInteractive = 1,
    ObjectHidden = 2,
    ObjectCollected = 4,
};

// What GetKind answers (the record kinds number them otherwise).
enum SceneObjectKind : int {
    KindArea = 0,
    KindGroup = 1,
    KindImage = 2,
    KindClip = 3,
    KindVideo = 4,
};

// The GetKind value of the objects a record kind makes; -1 for none.
int KindOfRecord(int recordKind);

// Below this magnitude (half a degree) an angle counts as none.
constexpr float kNoRotationBelow = 0.008726389f;

class CSceneObject {
public:
    explicit CSceneObject(CScene* scene) : m_Scene(scene) {}
    virtual ~CSceneObject() = default;
    CSceneObject& operator=(const CSceneObject&) = delete;

    // Takes the record and its flags, then reads the kind's own record (a
    // group builds its children through the scene). The record must be of
    // the object's kind.
    virtual void InitFromRecord(const CObjectRecord& record);

    virtual void Update() = 0;
    // The point in scene coordinates lies on the object (flags aside).
    virtual bool HitTest(const bf::CPoint& point) = 0;
    virtual int GetKind() const = 0;
    // A new object in the same scene with the same record and state.
    virtual std::unique_ptr<CSceneObject> Clone() const = 0;
    virtual void SetPosition(float x, float y) = 0;
    virtual bf::CVector2 GetPosition() const = 0;
    virtual bf::CVector2 GetSize() const = 0;
    virtual void SetSize(float width, float height) = 0;
    virtual float GetAngle() const = 0;
    virtual void SetAngle(float radians) = 0;
    // GUID and flags; LoadState answers false for another object's state.
    virtual void SaveState(CStateWriter& writer) const;
    virtual bool LoadState(CStateReader& reader);
    // The bytes SaveState writes.
    virtual int GetStateSize() const { return kBaseStateSize; }
    // The object's own reaction to a click; none by default.
    virtual bool OnClick(const bf::CPoint& point);
    virtual void Render(bf::CRenderer& renderer) = 0;

    // Render with the alpha factor applied to the current colour.
    void Draw(bf::CRenderer& renderer);

    void SetRecord(const CObjectRecord* record);
    const CObjectRecord* GetRecord() const { return m_Record; }
    // The record's id; empty without a record.
    const RecordName& GetName() const;
    // 0 without a record.
    int64_t GetGuid() const { return m_Record ? m_Record->m_Guid : 0; }
    // The scene's name, "/" and the object's name.
    RecordName GetPath() const;
    // The record's hint text; empty (never null) without one.
    const char* GetHint() const { return m_Record ? m_Record->GetHint() : ""; }

    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth) { m_Depth = depth; }
    uint16_t GetFlags() const { return m_Flags; }
    void SetFlag(uint16_t mask) { m_Flags = uint16_t(m_Flags | mask); }
    void ClearFlag(uint16_t mask) { m_Flags = uint16_t(m_Flags & ~mask); }
    bool HasFlag(uint16_t mask) const { return (m_Flags & mask) != 0; }
    bool IsInteractive() const { return !HasFlag(ObjectNotInteractive | ObjectHidden | ObjectCollected); }
    bool IsDrawn() const { return !HasFlag(ObjectHidden | ObjectCollected); }
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    float GetAlpha() const { return m_Alpha; }
    CScene* GetScene() const { return m_Scene; }
    // The quest of the object's scene; null without a scene.
    CQuest* GetQuest() const;

    static constexpr int kBaseStateSize = 12;

protected:
    CSceneObject(const CSceneObject& other) = default;
    // The state of the kinds with a started flag: GUID, then the flags with
    // bit 30 for the started flag; the load answers false for another
    // object's state.
    void SaveStarted(CStateWriter& writer, bool started) const;
    bool LoadStarted(CStateReader& reader, bool& started);

private:
    uint16_t m_Flags = 0;
    float m_Alpha = -1;
    CScene* m_Scene;
    float m_Depth = 0;
    const CObjectRecord* m_Record = nullptr;
};

// The local coordinates the hit tests share: the point relative to a box's
// centre, turned back by its angle when that is at least half a degree,
// with the origin moved to the box's top-left corner, and scaled into
// width x height pixels when the box's size (truncated) differs from them.
bf::CVector2 ToBoxPixels(const bf::CPoint& point, const bf::CVector2& centre, float angle, const bf::CVector2& size,
                         int width, int height);

} // namespace qe
