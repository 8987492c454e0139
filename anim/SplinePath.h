#pragma once
// Spline paths: a chain of cubic Bezier segments through points held in
// unit coordinates of a placement quad, open or closed. Each segment is
// sampled at 16 steps with a table of arc lengths, so that a parameter t in
// 0..1 means a fraction of the path's length. Moving, turning or stretching
// the placement moves the curve without rebuilding the segments. Main
// thread only.
#include <list>

#include "anim/ClipLibrary.h"
#include "anim/ClipObject.h"
#include "core/Color.h"
#include "core/ConstListIterator.h"
#include "core/Geometry.h"

namespace bf::misc::anim {

// The curve between two consecutive points of a path.
struct PathSegment {
    static constexpr int kSteps = 16;

    PathPoint* m_Start = nullptr;
    PathPoint* m_End = nullptr;
    // The curve at k / 16 for k = 1 .. 15, in unit coordinates.
    CVector2 m_Samples[kSteps - 1];
    // L[k] for k = 1 .. 16: the polyline length from the start anchor
    // through sample k (L[16] reaches the end anchor), in placement space at
    // build time.
    float m_Lengths[kSteps] = {};

    // L[k] for k = 0 .. 16 (L[0] = 0).
    float LengthAt(int k) const { return k <= 0 ? 0.0f : m_Lengths[k - 1]; }
    float GetLength() const { return m_Lengths[kSteps - 1]; }
    // Sample k for k = 1 .. 15, the start anchor for 0 and the end anchor
    // for 16, in unit coordinates.
    CVector2 UnitPointAt(int k) const;
};

class CSplinePath {
public:
    // Closed, no points; the placement is the unit square at the origin.
    CSplinePath();
    // Copies own their points and segments.
    CSplinePath(const CSplinePath& other);
    CSplinePath(CSplinePath&& other) noexcept = default;
    CSplinePath& operator=(const CSplinePath& other);
    CSplinePath& operator=(CSplinePath&& other) noexcept = default;
    ~CSplinePath() = default;

    // The point at a fraction of the length, in placement space; (-1, -1)
    // without a segment.
    CVector2 PointAt(float t) const;
    // The parameter of the polyline point nearest to p, and the vector from p
    // to it in offset; 0 with the offset untouched without a segment.
    float NearestParameter(const CVector2& p, CVector2& offset) const;

    bool IsClosed() const { return m_Closed; }
    float GetLength() const { return m_Length; }
    // Adds or removes the closing segment (then refits).
    void SetClosed(bool closed);
    // Appends a point whose anchor lies in the unit square; others are
    // dropped.
    void AddPoint(const PathPoint& point);
    const COrientedQuad& GetPlacement() const { return m_Placement; }
    void SetPlacement(const COrientedQuad& placement) { m_Placement = placement; }
    // The placement-space box of the anchors and samples; (0, 0, 0, 0)
    // without points.
    CRectF GetBounds() const;
    // The segments' polylines and a small square on every anchor.
    void DrawDebug(graphics::CRenderer& renderer, const CColor& color) const;

    // Placement space from unit coordinates and back (clamped to 0..1).
    // Only anchors are held to the unit square: handles and the samples of
    // a curve that swings outside its quad keep their unit coordinates
    // beyond 0..1.
    CVector2 Map(const CVector2& unit) const;
    CVector2 Unmap(const CVector2& point) const;

    // Re-expresses the points in the unit square of their bounding box and
    // makes that box the placement; nothing when it is thinner than 0.001.
    void Refit();

    // --- editing -----------------------------------------------------------------
    // Appends a point given in placement space; answers it.
    const PathPoint* AddPointWorld(const CVector2& anchor, const CVector2& control1, const CVector2& control2);
    // Splits the segment holding t with a new point on the curve; answers it
    // (the first point when no segment holds t).
    const PathPoint* InsertPointAt(float t);
    // Points not of this path are ignored.
    void RemovePoint(const PathPoint* point);
    void RemoveAllPoints();
    void MovePoint(const PathPoint* point, const PathPoint& values);
    // The first segment whose running length reaches t x length, or null.
    const PathSegment* SegmentAt(float t) const;
    const PathSegment* NearestSegment(const CVector2& p, CVector2& offset) const;
    // The nearer end of the nearest segment; offset = p minus its anchor.
    const PathPoint* NearestPoint(const CVector2& p, CVector2& offset) const;

    int GetPointCount() const { return static_cast<int>(m_Points.size()); }
    const PathPoint* GetPointAt(int index) const;
    int IndexOfPoint(const PathPoint* point) const;
    int GetSegmentCount() const { return static_cast<int>(m_Segments.size()); }
    const PathSegment* GetSegmentAt(int index) const;
    int IndexOfSegment(const PathSegment* segment) const;
    CConstListIterator<PathPoint> GetPoints() const { return CConstListIterator<PathPoint>(m_Points); }
    CConstListIterator<PathSegment> GetSegments() const { return CConstListIterator<PathSegment>(m_Segments); }

private:
    // Unit coordinates of a placement-space point, not clamped.
    CVector2 UnmapFree(const CVector2& point) const;
    // The segment's point at Bezier parameter s, in placement space.
    CVector2 Bezier(const PathSegment& segment, float s) const;
    void BuildSegment(PathSegment& segment) const;
    void AppendSegment(PathPoint* start, PathPoint* end);
    // Drops the closing segment, then appends the last point's segments.
    void AppendSegments();
    // Segments between consecutive points, and the closing one when closed.
    void RebuildSegments();
    void BuildAllSegments();
    void UpdateLength();
    std::list<PathPoint>::iterator FindPoint(const PathPoint* point);

    std::list<PathPoint> m_Points;
    std::list<PathSegment> m_Segments;
    bool m_Closed = true;
    float m_Length = 0;
    COrientedQuad m_Placement;
};

} // namespace bf::misc::anim
