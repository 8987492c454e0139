#pragma once
// A named container of further objects, built with it from the records that
// follow its own. Moving, sizing, turning and updating go to every child;
// the first child is drawn on top and asked first in hit tests. The typed
// child lookups answer the quest's fallback object on a miss, so callers
// always get an object. Main thread only.
#include <memory>
#include <vector>

#include "quest/SceneObject.h"

namespace qe {

class CAreaObject;
class CClipObject;
class CImageObject;
class CVideoObject;

class CGroupObject : public CSceneObject {
public:
    static constexpr int kKind = KindGroup;
    static constexpr const char* kTypeWord = "Group";

    explicit CGroupObject(CScene* scene) : CSceneObject(scene) {}

    // Builds the children through the scene.
    void InitFromRecord(const CObjectRecord& record) override;
    void Update() override;
    // True at the first interactive child that is hit.
    bool HitTest(const bf::CPoint& point) override;
    int GetKind() const override { return kKind; }
    std::unique_ptr<CSceneObject> Clone() const override;
    void SetPosition(float x, float y) override;
    // The first child's; (0, 0) without children.
    bf::CVector2 GetPosition() const override;
    bf::CVector2 GetSize() const override;
    void SetSize(float width, float height) override;
    float GetAngle() const override;
    void SetAngle(float radians) override;
    // The base, the child count and each child's state.
    void SaveState(CStateWriter& writer) const override;
    bool LoadState(CStateReader& reader) override;
    int GetStateSize() const override;
    void Render(bf::CRenderer& renderer) override;

    const std::vector<std::unique_ptr<CSceneObject>>& GetChildren() const { return m_Children; }
    int GetChildCount() const { return int(m_Children.size()); }
    // The first direct child of that name (grandchildren are not searched).
    CSceneObject* FindChild(const RecordName& name) const;
    CSceneObject* FindFirstInteractiveChild() const;

    // The child of that name and kind, else the quest's fallback of the
    // kind after a message box "Error" naming the child and the group.
    CImageObject* GetImageObject(const RecordName& name) const;
    CClipObject* GetClipObject(const RecordName& name) const;
    CVideoObject* GetVideoObject(const RecordName& name) const;
    CAreaObject* GetAreaObject(const RecordName& name) const;
    // The same without the message: false with the fallback in out.
    bool TryGetImageObject(const RecordName& name, CImageObject*& out) const;
    bool TryGetClipObject(const RecordName& name, CClipObject*& out) const;
    bool TryGetVideoObject(const RecordName& name, CVideoObject*& out) const;
    bool TryGetAreaObject(const RecordName& name, CAreaObject*& out) const;

private:
    CGroupObject(const CGroupObject& other);

    std::vector<std::unique_ptr<CSceneObject>> m_Children;
};

} // namespace qe
