#pragma once
// The clip-object kind that holds one spline path. Its placement quad is
// animated by the clip's key points like any other object's pose; objects
// bound to the path ask it for curve points and nearest parameters.
#include "anim/ClipObject.h"
#include "anim/SplinePath.h"

namespace bf::misc::anim {

class CPathObject : public CClipObject, public CClipPath {
public:
    // No clock, an empty closed path.
    CPathObject();
    CPathObject(const CPathObject& other);
    explicit CPathObject(const CSplinePath& spline);
    ~CPathObject() override = default;

    // The curve in opaque yellow while visible.
    void Draw(graphics::CRenderer& renderer) override;
    void Update() override {}
    CVector2 GetPosition() const override;
    void SetCorners(const CQuad& quad) override;
    CQuad GetCorners() const override;
    void ResetCorners() override {}
    void SetAngle(float radians) override;
    float GetAngle() const override;
    void SetColor(const CColor&) override {}
    CColor GetColor() const override;
    void SetAdditive(bool) override {}
    bool IsAdditive() const override { return false; }
    int GetFlags() const override { return 0; }
    void SetFlags(int) override {}
    int GetCommandFlags() const override { return 0; }
    void SetCommandFlags(int) override {}
    COrientedQuad GetOrientedQuad() const override;
    // The curve passes within 3 pixels; never for a path without segments.
    bool ContainsPoint(const CVector2& point) const override;
    // The base's load, then the payload's closed flag and points as written.
    void LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) override;
    const char* GetTypeName() const override { return "path"; }
    CClipObject* Clone() const override { return new CPathObject(*this); }
    void SetPosition(const CVector2& point) override;

    // What bound objects ask of the path.
    CVector2 GetCurvePoint(float parameter) const override { return m_Spline.PointAt(parameter); }
    float FindNearestParameter(const CVector2& point) const override;
    bool IsPathClosed() const override { return m_Spline.IsClosed(); }

    CSplinePath& GetSpline() { return m_Spline; }
    const CSplinePath& GetSpline() const { return m_Spline; }
    void SetClosed(bool closed) { m_Spline.SetClosed(closed); }
    bool IsClosed() const { return m_Spline.IsClosed(); }

private:
    CSplinePath m_Spline;
};

} // namespace bf::misc::anim
