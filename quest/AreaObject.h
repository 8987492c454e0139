#pragma once
// An invisible click area: a polygon in scene coordinates, taken from its
// record and shared by its clones. It draws nothing and cannot be moved,
// sized or turned. Main thread only.
#include "core/Geometry.h"
#include "quest/SceneObject.h"

namespace qe {

class CAreaObject : public CSceneObject {
public:
    static constexpr int kKind = KindArea;
    static constexpr const char* kTypeWord = "Area";

    explicit CAreaObject(CScene* scene) : CSceneObject(scene) {}

    void InitFromRecord(const CObjectRecord& record) override;
    void Update() override {}
    // Inside the polygon or on its boundary; never with fewer than three
    // corners.
    bool HitTest(const bf::CPoint& point) override;
    int GetKind() const override { return kKind; }
    std::unique_ptr<CSceneObject> Clone() const override;
    void SetPosition(float, float) override {}
    // The mean of the corners.
    bf::CVector2 GetPosition() const override;
    bf::CVector2 GetSize() const override;
    void SetSize(float, float) override {}
    float GetAngle() const override { return 0; }
    void SetAngle(float) override {}
    void Render(bf::CRenderer&) override {}

    // The corners' bounding box; all 0 without corners.
    bf::CRectF GetBounds() const;
    int GetPointCount() const { return m_Area ? m_Area->m_PointCount : 0; }
    const bf::CVector2* GetPoints() const { return m_Area ? m_Area->GetPoints() : nullptr; }

private:
    CAreaObject(const CAreaObject&) = default;

    const CAreaRecord* m_Area = nullptr;
};

} // namespace qe
