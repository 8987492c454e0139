// Spline paths: segments of open and closed paths, points at parameters,
// nearest parameters, the placement, refitting, copies and editing.
#include "anim/SplinePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace bf::misc::anim {
namespace {

// The anchor is the third vector. The first is the handle toward the next point and the second the
// handle toward the previous one; with all three equal, a segment between two such points is a
// straight line.
PathPoint Straight(float x, float y) { return PathPoint{CVector2(x, y), CVector2(x, y), CVector2(x, y)}; }

// The unit square spread over (x, y, width, height) with the position at its
// top-left corner.
COrientedQuad Box(float x, float y, float width, float height) {
    COrientedQuad quad;
    // The corners are offsets from the position, so unit point (u, v) lies at (x + u * width, y +
    // v * height) while the angle keeps its default: in Box(20, 10, 300, 200), (1, 0.5) is (320,
    // 110).
    quad.m_Position = CVector2(x, y);
    quad.m_Corners = CQuad::FromRect(0, 0, width, height);
    return quad;
}

// An open straight line from (0, 50) to (200, 50) whose handles sit on the
// anchors, so the Bezier parameter runs unevenly along it.
CSplinePath Line() {
    CSplinePath path;
    // Paths start out closed, so opening comes first; otherwise the points would also gain a
    // segment back to the start.
    path.SetClosed(false);
    path.SetPlacement(Box(0, 0, 200, 100));
    path.AddPoint(Straight(0, 0.5f));
    path.AddPoint(Straight(1, 0.5f));
    return path;
}

// An open path of straight lines from (0, 0) to (100, 0) and down to
// (100, 100).
CSplinePath Corner() {
    CSplinePath path;
    path.SetClosed(false);
    path.SetPlacement(Box(0, 0, 100, 100));
    path.AddPoint(Straight(0, 0));
    path.AddPoint(Straight(1, 0));
    path.AddPoint(Straight(1, 1));
    return path;
}

// An open S-shaped curve of three points.
CSplinePath Curve() {
    CSplinePath path;
    path.SetClosed(false);
    path.SetPlacement(Box(20, 10, 300, 200));
    path.AddPoint(PathPoint{CVector2(0.3f, 0), CVector2(0, 0), CVector2(0, 0.5f)});
    path.AddPoint(PathPoint{CVector2(0.7f, 1), CVector2(0.3f, 1), CVector2(0.5f, 0.5f)});
    path.AddPoint(PathPoint{CVector2(1, 0.5f), CVector2(0.8f, 0), CVector2(1, 0.5f)});
    return path;
}

void ExpectNear(const CVector2& actual, const CVector2& expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

bool IsFinite(const CVector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

TEST(SplinePathTest, ClosingAddsTheSegmentBackToTheFirstPointAndOpeningRemovesIt) {
    CSplinePath path = Corner();
    EXPECT_EQ(path.GetSegmentCount(), 2);
    EXPECT_NEAR(path.GetLength(), 200, 0.01f);

    path.SetClosed(true);
    ASSERT_EQ(path.GetSegmentCount(), 3);
    const PathSegment* closing = path.GetSegmentAt(2);
    EXPECT_EQ(path.IndexOfPoint(closing->m_Start), 2);
    EXPECT_EQ(path.IndexOfPoint(closing->m_End), 0);
    // The closing segment comes last and runs from point 2 to point 0, the diagonal of the square:
    // about 141.4 on top of 200.
    EXPECT_NEAR(path.GetLength(), 200 + 100 * std::sqrt(2.0f), 0.01f);
    ExpectNear(path.PointAt(1), CVector2(0, 0), 0.01f, "a closed path ends where it starts");

    path.SetClosed(false);
    EXPECT_EQ(path.GetSegmentCount(), 2);
    EXPECT_NEAR(path.GetLength(), 200, 0.01f);
    ExpectNear(path.PointAt(1), CVector2(100, 100), 0.01f);

    // A path is closed until told otherwise: each point added moves the
    // closing segment behind the new one.
    CSplinePath closed;
    closed.SetPlacement(Box(0, 0, 100, 100));
    closed.AddPoint(Straight(0, 0));
    closed.AddPoint(Straight(1, 0));
    // Two points on a closed path already have two segments, out and back. After the third point,
    // segment 1 ends on point 2 and segment 2 is the one that returns to point 0.
    EXPECT_EQ(closed.GetSegmentCount(), 2);
    closed.AddPoint(Straight(1, 1));
    ASSERT_EQ(closed.GetSegmentCount(), 3);
    EXPECT_EQ(closed.IndexOfPoint(closed.GetSegmentAt(1)->m_End), 2);
    EXPECT_EQ(closed.IndexOfPoint(closed.GetSegmentAt(2)->m_End), 0);
}

TEST(SplinePathTest, PointAtMeasuresAFractionOfTheLength) {
    const CSplinePath line = Line();
    ASSERT_NEAR(line.GetLength(), 200, 0.01f);
    // Parameters outside 0 to 1 are clamped to the ends. The values at 0.25 and 0.75 tell length
    // from the Bezier parameter: with handles on the anchors, u = 0.25 covers 3u^2 - 2u^3 = 0.156
    // of the line, x = 31 and not 50.
    const struct {
        float t;
        float x;
    } cases[] = {{-2, 0}, {0, 0}, {0.25f, 50}, {0.5f, 100}, {0.75f, 150}, {1, 200}, {3, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(line.PointAt(c.t), CVector2(c.x, 50), 0.5f);
    }

}

TEST(SplinePathTest, NearestParameterOfPointsOnAndBesideTheCurve) {
    const CSplinePath line = Line();
    CVector2 offset(7, 7);
    EXPECT_EQ(line.NearestParameter(CVector2(0, 50), offset), 0);
    ExpectNear(offset, CVector2(0, 0), 1e-4f);

    EXPECT_NEAR(line.NearestParameter(CVector2(100, 52), offset), 0.5f, 0.001f);
    // The offset points from the query to the curve: (100, 50) - (100, 52) = (0, -2). Past the end
    // the nearest place is the end itself, so (260, 40) gives parameter 1 and (200 - 260, 50 - 40)
    // = (-60, 10).
    ExpectNear(offset, CVector2(0, -2), 1e-4f);
    EXPECT_NEAR(line.NearestParameter(CVector2(260, 40), offset), 1, 1e-5f);
    ExpectNear(offset, CVector2(-60, 10), 1e-3f);

    // Round trip on a curve.
    const CSplinePath curve = Curve();
    for (float t : {0.0f, 0.1f, 0.33f, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(t);
        CVector2 found;
        EXPECT_NEAR(curve.NearestParameter(curve.PointAt(t), found), t, 0.005f);
        EXPECT_LT(found.Length(), 0.5f);
    }

    // A closed path of two points runs there and back along the same line:
    // the earlier piece wins the tie.
    CSplinePath twice = Line();
    twice.SetClosed(true);
    ASSERT_EQ(twice.GetSegmentCount(), 2);
    // There and back is 400 long, and x = 100 is passed after 100 and again after 300 pixels, so
    // 0.25 and 0.75 are equally near.
    EXPECT_NEAR(twice.NearestParameter(CVector2(100, 60), offset), 0.25f, 0.001f);
}

TEST(SplinePathTest, ACurveSwingingOutsideItsQuadIsSampledWhereItRuns) {
    // Handles far above the quad carry the middle of the curve 50 pixels
    // above its top edge.
    CSplinePath arch;
    arch.SetClosed(false);
    arch.SetPlacement(Box(0, 0, 100, 100));
    arch.AddPoint(PathPoint{CVector2(0, -1), CVector2(0, 1), CVector2(0, 1)});
    arch.AddPoint(PathPoint{CVector2(1, 1), CVector2(1, -1), CVector2(1, 1)});
    // With both inner control points at y = -1 and the ends at 1, the Bezier middle is (1 + 1) / 8
    // - 3 * (1 + 1) / 8 = -0.5, which is 50 pixels above the quad. The arch is symmetric, so its
    // middle by length is the same point.
    const CVector2 apex = arch.PointAt(0.5f);
    ExpectNear(apex, CVector2(50, -50), 0.5f);
    EXPECT_NEAR(arch.GetBounds().y, -50, 0.5f);
    CVector2 offset;
    EXPECT_NEAR(arch.NearestParameter(apex, offset), 0.5f, 0.005f);
    EXPECT_LT(offset.Length(), 0.5f);

    // Refitted onto the box of the whole arch, which keeps its shape.
    arch.Refit();
    ExpectNear(arch.GetPlacement().GetWorldCorners().corners[CQuad::TopLeft], CVector2(0, -50), 0.5f);
    ExpectNear(arch.PointAt(0.5f), apex, 0.05f);
    // The new box runs from y = -50 to 100, and the start at world (0, 100) is still its
    // bottom-left corner. Its anchor thus reads (0, 1) as before, although the placement grew to
    // 150 high.
    ExpectNear(arch.GetPointAt(0)->m_Anchor, CVector2(0, 1), 0.01f);
}

TEST(SplinePathTest, PathsWithoutASegmentAnswerWithoutCrashing) {
    CSplinePath empty;
    CSplinePath single;
    single.AddPoint(Straight(0.5f, 0.5f));
    for (const CSplinePath* path : {&empty, &single}) {
        ExpectNear(path->PointAt(0.5f), CVector2(-1, -1), 0);
        CVector2 offset(3, 4);
        EXPECT_EQ(path->NearestParameter(CVector2(10, 10), offset), 0);
        // NearestParameter leaves the offset alone when there is no segment, so a caller that
        // reads it must initialise it.
        ExpectNear(offset, CVector2(3, 4), 0, "the offset is untouched");
        EXPECT_EQ(path->SegmentAt(0.5f), nullptr);
        EXPECT_EQ(path->GetLength(), 0);
    }
    const CRectF none = empty.GetBounds();
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    CVector2 offset(3, 4);
    // NearestPoint looks at anchors and needs no segment, so a lone point is found. Inserting into
    // a path of one point returns that point and adds none.
    EXPECT_EQ(empty.NearestPoint(CVector2(1, 1), offset), nullptr);
    EXPECT_EQ(single.NearestPoint(CVector2(1, 1), offset), single.GetPointAt(0));
    EXPECT_EQ(empty.InsertPointAt(0.5f), nullptr);
    EXPECT_EQ(single.InsertPointAt(0.5f), single.GetPointAt(0));
    EXPECT_EQ(single.GetPointCount(), 1);
}

TEST(SplinePathTest, PathsOfNoLengthOrOnAFlatPlacementStayFinite) {
    // Two points on the same anchor, and a placement whose corners all sit
    // at the position (an item declared without corners).
    CSplinePath still;
    still.SetPlacement(Box(0, 0, 100, 100));
    still.AddPoint(Straight(0.5f, 0.5f));
    still.AddPoint(Straight(0.5f, 0.5f));
    CSplinePath flat;
    COrientedQuad point;
    point.m_Position = CVector2(40, 30);
    flat.SetPlacement(point);
    flat.AddPoint(Straight(0, 0));
    flat.AddPoint(Straight(1, 1));
    // Both paths are closed with two segments of length zero. The first collapses because its
    // anchors coincide, at unit 0.5 of a 100 pixel box, the second because its placement has no
    // extent. A plain division by length or size would give NaN here.
    const CVector2 expected[] = {CVector2(50, 50), CVector2(40, 30)};
    const CSplinePath* paths[] = {&still, &flat};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CSplinePath& path = *paths[i];
        ASSERT_EQ(path.GetSegmentCount(), 2);
        EXPECT_EQ(path.GetLength(), 0);
        for (float t : {0.0f, 0.5f, 1.0f}) ExpectNear(path.PointAt(t), expected[i], 1e-4f);
        CVector2 offset;
        EXPECT_EQ(path.NearestParameter(CVector2(0, 0), offset), 0);
        EXPECT_TRUE(IsFinite(offset));
        for (int k = 1; k < PathSegment::kSteps; ++k) EXPECT_TRUE(IsFinite(path.GetSegmentAt(0)->UnitPointAt(k)));
    }
}

TEST(SplinePathTest, TheCurveFollowsItsPlacement) {
    CSplinePath path = Curve();
    const float ts[] = {0, 0.2f, 0.5f, 0.9f, 1};
    CVector2 before[5];
    for (int i = 0; i < 5; ++i) before[i] = path.PointAt(ts[i]);

    COrientedQuad moved = path.GetPlacement();
    moved.m_Position = moved.m_Position.Add(CVector2(10, 0));
    path.SetPlacement(moved);
    for (int i = 0; i < 5; ++i) ExpectNear(path.PointAt(ts[i]), before[i].Add(CVector2(10, 0)), 1e-3f);

    // A quarter turn about the position turns every point with it.
    COrientedQuad turned = path.GetPlacement();
    turned.m_Angle = static_cast<float>(M_PI / 2);
    path.SetPlacement(turned);
    for (int i = 0; i < 5; ++i) {
        const CVector2 local = before[i].Add(CVector2(10, 0)).Subtract(turned.m_Position);
        // A quarter turn takes (x, y) to (-y, x) about the position. The start, (20, 110) before
        // and (30, 110) after the move, is (0, 100) from (30, 10) and ends up at (-70, 10).
        ExpectNear(path.PointAt(ts[i]), turned.m_Position.Add(CVector2(-local.y, local.x)), 1e-2f);
    }
    CVector2 offset;
    EXPECT_NEAR(path.NearestParameter(path.PointAt(0.5f), offset), 0.5f, 0.005f);
}

TEST(SplinePathTest, AnchorsOutsideTheUnitSquareAreDropped) {
    CSplinePath path = Line();
    path.AddPoint(PathPoint{CVector2(2, 2), CVector2(-1, 0), CVector2(1.2f, 0.5f)});
    path.AddPoint(PathPoint{CVector2(2, 2), CVector2(-1, 0), CVector2(0.5f, -0.01f)});
    EXPECT_EQ(path.GetPointCount(), 2);
    // Handles are not checked.
    path.AddPoint(PathPoint{CVector2(2, 2), CVector2(-1, 0), CVector2(1, 1)});
    EXPECT_EQ(path.GetPointCount(), 3);
}

TEST(SplinePathTest, CopiesOwnTheirCurves) {
    auto source = std::make_unique<CSplinePath>(Curve());
    CSplinePath copy(*source);
    CSplinePath assigned;
    assigned = *source;
    const CVector2 middle = source->PointAt(0.5f);
    const float length = source->GetLength();

    // Changing and then destroying the source leaves both copies as they were.
    source->MovePoint(source->GetPointAt(1), Straight(0.9f, 0.9f));
    source->RemoveAllPoints();
    source.reset();
    for (const CSplinePath* path : {&copy, &assigned}) {
        ASSERT_EQ(path->GetPointCount(), 3);
        ASSERT_EQ(path->GetSegmentCount(), 2);
        for (auto it = path->GetSegments(); !it.AtEnd(); it.MoveNext()) {
            // Segments hold pointers to points, so a copy has to aim them at its own. Pointers
            // into the source's points would not be found here.
            EXPECT_GE(path->IndexOfPoint(it.Current().m_Start), 0);
            EXPECT_GE(path->IndexOfPoint(it.Current().m_End), 0);
        }
        EXPECT_EQ(path->GetLength(), length);
        ExpectNear(path->PointAt(0.5f), middle, 0);
        EXPECT_FALSE(path->IsClosed());
    }
    // Editing a copy leaves the other.
    copy.RemovePoint(copy.GetPointAt(1));
    EXPECT_EQ(assigned.GetPointCount(), 3);
    ExpectNear(assigned.PointAt(0.5f), middle, 0);
}

TEST(SplinePathTest, RefitSpansTheBoundingBoxAndKeepsTheShape) {
    CSplinePath path = Curve();
    const float ts[] = {0, 0.3f, 0.6f, 1};
    CVector2 before[4];
    for (int i = 0; i < 4; ++i) before[i] = path.PointAt(ts[i]);
    const CRectF box = path.GetBounds();

    path.Refit();
    const COrientedQuad& placement = path.GetPlacement();
    ExpectNear(placement.m_Position, CVector2(box.x + box.width / 2, box.y + box.height / 2), 1e-3f);
    ExpectNear(placement.GetWorldCorners().corners[CQuad::TopLeft], CVector2(box.x, box.y), 1e-3f);
    ExpectNear(placement.GetWorldCorners().corners[CQuad::BottomRight],
               CVector2(box.x + box.width, box.y + box.height), 1e-3f);
    for (int i = 0; i < 4; ++i) ExpectNear(path.PointAt(ts[i]), before[i], 0.05f);
    const CRectF after = path.GetBounds();
    EXPECT_NEAR(after.width, box.width, 0.05f);
    EXPECT_NEAR(after.height, box.height, 0.05f);

    // A straight horizontal line has no height: it is left as it is.
    CSplinePath line = Line();
    const COrientedQuad unchanged = line.GetPlacement();
    // With a height of 0, unit coordinates in the new box would need a division by zero, so Refit
    // leaves anchors and placement alone.
    line.Refit();
    ExpectNear(line.GetPointAt(1)->m_Anchor, CVector2(1, 0.5f), 0);
    ExpectNear(line.GetPlacement().m_Corners.corners[2], unchanged.m_Corners.corners[2], 0);
}

TEST(SplinePathTest, PointsAddedInPlacementSpace) {
    CSplinePath path;
    path.SetClosed(false);
    path.AddPointWorld(CVector2(0.1f, 0.1f), CVector2(0.1f, 0.1f), CVector2(0.1f, 0.1f));
    path.AddPointWorld(CVector2(0.9f, 0.1f), CVector2(0.9f, 0.1f), CVector2(0.9f, 0.1f));
    // The line so far has no height: the length is still that of the line.
    EXPECT_NEAR(path.GetLength(), 0.8f, 1e-4f);
    // Now the box has a height, so the path is refitted to (0.1, 0.1) to (0.9, 0.5). The returned
    // pointer stays good, but its anchor is rewritten to the unit coordinates of that box, (1, 1).
    const PathPoint* third = path.AddPointWorld(CVector2(0.9f, 0.5f), CVector2(0.9f, 0.5f), CVector2(0.9f, 0.5f));
    EXPECT_EQ(path.IndexOfPoint(third), 2);
    EXPECT_NEAR(path.GetLength(), 1.2f, 1e-4f);
    // Refitted onto its bounding box.
    const CRectF box = path.GetBounds();
    EXPECT_NEAR(box.x, 0.1f, 1e-4f);
    EXPECT_NEAR(box.width, 0.8f, 1e-4f);
    EXPECT_NEAR(box.height, 0.4f, 1e-4f);
    ExpectNear(third->m_Anchor, CVector2(1, 1), 1e-4f);
    ExpectNear(path.PointAt(1), CVector2(0.9f, 0.5f), 1e-4f);
}

TEST(SplinePathTest, InsertingAPointKeepsTheCurveAndRemovingRejoinsTheNeighbours) {
    CSplinePath path = Corner();
    const CVector2 at = path.PointAt(0.25f);
    ExpectNear(at, CVector2(50, 0), 0.5f);

    // A quarter of 200 is 50, halfway along the first segment, so the new point goes in at index 1
    // and splits that segment between its neighbours.
    const PathPoint* inserted = path.InsertPointAt(0.25f);
    ASSERT_EQ(path.GetPointCount(), 4);
    EXPECT_EQ(path.IndexOfPoint(inserted), 1);
    ASSERT_EQ(path.GetSegmentCount(), 3);
    EXPECT_EQ(path.GetSegmentAt(0)->m_End, inserted);
    EXPECT_EQ(path.GetSegmentAt(1)->m_Start, inserted);
    EXPECT_NEAR(path.GetLength(), 200, 0.5f);
    ExpectNear(path.PointAt(0), CVector2(0, 0), 0.01f);
    ExpectNear(path.PointAt(1), CVector2(100, 100), 0.01f);
    CVector2 offset;
    EXPECT_EQ(path.NearestPoint(at.Add(CVector2(1, 1)), offset), inserted);
    // NearestPoint gives its offset the other way round from NearestParameter: query minus anchor,
    // here (1, 1) and not (-1, -1).
    ExpectNear(offset, CVector2(1, 1), 0.5f);

    // Removing it joins its neighbours again; a point of another path is
    // ignored.
    const CSplinePath other = path;
    // Points are identified by address. This one has the same values as the inserted point but
    // belongs to a copy, so nothing is removed.
    path.RemovePoint(other.GetPointAt(1));
    EXPECT_EQ(path.GetPointCount(), 4);
    path.RemovePoint(inserted);
    ASSERT_EQ(path.GetPointCount(), 3);
    ASSERT_EQ(path.GetSegmentCount(), 2);
    EXPECT_EQ(path.GetSegmentAt(0)->m_Start, path.GetPointAt(0));
    EXPECT_EQ(path.GetSegmentAt(0)->m_End, path.GetPointAt(1));
    EXPECT_NEAR(path.GetLength(), 200, 0.5f);

    // Removing from a closed path keeps the closing segment.
    path.SetClosed(true);
    path.RemovePoint(path.GetPointAt(1));
    ASSERT_EQ(path.GetSegmentCount(), 2);
    EXPECT_EQ(path.GetSegmentAt(1)->m_End, path.GetPointAt(0));
    path.RemoveAllPoints();
    EXPECT_EQ(path.GetPointCount(), 0);
    EXPECT_EQ(path.GetSegmentCount(), 0);
    EXPECT_EQ(path.GetLength(), 0);
}

TEST(SplinePathTest, MovingAPointRebuildsTheCurve) {
    // Moved along the line: the box stays flat, so nothing is refitted, yet
    // the length and the points follow.
    CSplinePath line = Line();
    // MovePoint takes unit coordinates of the current placement, which is still 200 by 100: (0.5,
    // 0.5) is (100, 50).
    line.MovePoint(line.GetPointAt(1), Straight(0.5f, 0.5f));
    EXPECT_NEAR(line.GetLength(), 100, 0.01f);
    ExpectNear(line.PointAt(1), CVector2(100, 50), 0.01f);
    ExpectNear(line.PointAt(0.5f), CVector2(50, 50), 0.5f);

    // Moved off the line: refitted, the point lands where it was put.
    line.MovePoint(line.GetPointAt(1), Straight(0.5f, 1));
    ExpectNear(line.PointAt(1), CVector2(100, 100), 0.01f);
    // The world box is now (0, 50) to (100, 100), so the moved point sits on its bottom-right
    // corner and its anchor reads (1, 1) rather than the (0.5, 1) passed in.
    ExpectNear(line.GetPointAt(1)->m_Anchor, CVector2(1, 1), 1e-4f);

    // Pointers of other paths are ignored.
    const CSplinePath other = line;
    line.MovePoint(other.GetPointAt(0), Straight(1, 1));
    ExpectNear(line.PointAt(0), CVector2(0, 50), 0.01f);
}

TEST(SplinePathTest, LookupsByIndexParameterAndPoint) {
    CSplinePath path = Corner();
    EXPECT_EQ(path.SegmentAt(0), path.GetSegmentAt(0));
    EXPECT_EQ(path.SegmentAt(0.49f), path.GetSegmentAt(0));
    EXPECT_EQ(path.SegmentAt(0.51f), path.GetSegmentAt(1));
    EXPECT_EQ(path.SegmentAt(1), path.GetSegmentAt(1));
    // Unlike PointAt, SegmentAt doesn't clamp past the end: 1 still belongs to the last segment,
    // 1.01 gives null. The two halves meet at 0.5, as both segments are 100 long.
    EXPECT_EQ(path.SegmentAt(1.01f), nullptr);
    EXPECT_EQ(path.GetPointAt(-1), nullptr);
    EXPECT_EQ(path.GetPointAt(3), nullptr);
    EXPECT_EQ(path.GetSegmentAt(2), nullptr);
    EXPECT_EQ(path.IndexOfSegment(path.GetSegmentAt(1)), 1);
    EXPECT_EQ(path.IndexOfSegment(nullptr), -1);

    CVector2 offset;
    EXPECT_EQ(path.NearestSegment(CVector2(104, 70), offset), path.GetSegmentAt(1));
    ExpectNear(offset, CVector2(-4, 0), 1e-3f);
    // Offsets are query minus anchor, for instance (80, -5) - (100, 0) = (-20, -5), while
    // NearestSegment above points from the query to the curve.
    const struct {
        CVector2 p;
        int point;
        CVector2 offset;
    } nearest[] = {{CVector2(20, 5), 0, CVector2(20, 5)},
                   {CVector2(80, -5), 1, CVector2(-20, -5)},
                   {CVector2(105, 90), 2, CVector2(5, -10)}};
    for (const auto& c : nearest) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(path.NearestPoint(c.p, offset), path.GetPointAt(c.point));
        ExpectNear(offset, c.offset, 1e-3f);
    }

    int visited = 0;
    for (auto it = path.GetPoints(); !it.AtEnd(); it.MoveNext()) EXPECT_EQ(&it.Current(), path.GetPointAt(visited++));
    EXPECT_EQ(visited, 3);
    // A default constructed iterator belongs to no list and must already be at its end, so a loop
    // over it runs zero times.
    EXPECT_TRUE(CConstListIterator<PathPoint>().AtEnd());
}

} // namespace
} // namespace bf::misc::anim
