/*
 * Adapts a spline path to the clip object interface. Pose calls read and write the spline's
 * placement quad, so the points, held in unit coordinates, stay as they are while the curve moves.
 * Hit tests and parameter queries go to the spline's nearest-point search, and loading replaces
 * the spline's points while keeping the pose.
 */
#include "anim/PathObject.h"

#include <cstring>

#include "graphics/Renderer.h"

namespace bf::misc::anim {

namespace {

// Curves are hit within this many pixels.
constexpr float kHitDistance = 3.0f;

} // namespace

CPathObject::CPathObject() : CClipObject(nullptr) {}

CPathObject::CPathObject(const CPathObject& other) : CClipObject(other), CClipPath(other), m_Spline(other.m_Spline) {}

CPathObject::CPathObject(const CSplinePath& spline) : CClipObject(nullptr), m_Spline(spline) {}

void CPathObject::Draw(graphics::CRenderer& renderer) {
    if (IsVisible()) m_Spline.DrawDebug(renderer, CColor::FromArgb(0xFFFFFF00u));
}

CVector2 CPathObject::GetPosition() const { return m_Spline.GetPlacement().m_Position; }

void CPathObject::SetPosition(const CVector2& point) {
    // The setters copy the whole placement, change one field and write it back, so the other two
    // parts of the pose survive.
    COrientedQuad placement = m_Spline.GetPlacement();
    placement.m_Position = point;
    m_Spline.SetPlacement(placement);
}

void CPathObject::SetCorners(const CQuad& quad) {
    COrientedQuad placement = m_Spline.GetPlacement();
    placement.m_Corners = quad;
    m_Spline.SetPlacement(placement);
}

CQuad CPathObject::GetCorners() const { return m_Spline.GetPlacement().m_Corners; }

void CPathObject::SetAngle(float radians) {
    COrientedQuad placement = m_Spline.GetPlacement();
    placement.m_Angle = radians;
    m_Spline.SetPlacement(placement);
}

float CPathObject::GetAngle() const { return m_Spline.GetPlacement().m_Angle; }

CColor CPathObject::GetColor() const { return CColor::FromArgb(0xFFFFFFFFu); }

COrientedQuad CPathObject::GetOrientedQuad() const { return m_Spline.GetPlacement(); }

bool CPathObject::ContainsPoint(const CVector2& point) const {
    // Without a segment NearestParameter leaves offset unwritten, so this test has to come first.
    if (m_Spline.GetSegmentCount() == 0) return false;
    CVector2 offset;
    m_Spline.NearestParameter(point, offset);
    // Squares are compared to avoid a root: an offset of (2, 2) gives 8 <= 9 and hits, while (3,
    // 1) gives 10 and misses.
    return offset.x * offset.x + offset.y * offset.y <= kHitDistance * kHitDistance;
}

float CPathObject::FindNearestParameter(const CVector2& point) const {
    CVector2 offset;
    return m_Spline.NearestParameter(point, offset);
}

void CPathObject::LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) {
    CClipObject::LoadFromDeclaration(item, paths);
    const auto* path = reinterpret_cast<const ClipPathDeclaration*>(item.GetPayload());
    // A reload starts from no points, on the placement the base just set.
    const COrientedQuad placement = m_Spline.GetPlacement();
    m_Spline = CSplinePath();
    m_Spline.SetPlacement(placement);
    // Set while there are no points, when SetClosed merely stores the flag. After the points it
    // could add or drop a segment and refit, which would replace the loaded placement.
    m_Spline.SetClosed(path->m_Closed != 0);
    const PathPoint* records = path->GetPoints();
    for (unsigned i = 0; i < path->m_PointCount; ++i) {
        PathPoint point;
        std::memcpy(&point, records + i, sizeof point);
        // AddPoint drops a record whose anchor is outside the unit square, so the path may end up
        // with fewer points than m_PointCount.
        m_Spline.AddPoint(point);
    }
}

} // namespace bf::misc::anim
