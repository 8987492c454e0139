// The path kind of clip objects: loading from an item record, hit tests,
// the placement, copies, objects bound to the path and the debug drawing.
#include "anim/PathObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "ClipObjectTestSupport.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/Renderer.h"

namespace bf::test {
namespace {

using misc::anim::CClipTransform;
using misc::anim::COrientedQuad;
using misc::anim::CPathObject;
using misc::anim::CSplinePath;

// The third vector is the anchor and the first two are its handles. Putting all three on one spot
// makes the segments between such points straight lines, so lengths and positions can be worked
// out by hand.
PathPoint Straight(float x, float y) { return PathPoint{CVector2(x, y), CVector2(x, y), CVector2(x, y)}; }

// A path item placed at (100, 50) with corners 100 by 50 around it.
class CPathRecord : public CItemStorage {
public:
    // Writes a four byte header, the closed flag and the point count with two bytes left alone,
    // then the points as raw memory from offset 4. The count goes through a uint8_t, so a record
    // can describe at most 255 points.
    CPathRecord(bool closed, const std::vector<PathPoint>& points)
        : CItemStorage(ClipItemPath, "track", 0, 0, static_cast<unsigned>(points.size())) {
        Item().m_Position = CVector2(100, 50);
        // Corners are offsets from the position, so unit point (0, 0) lands on (100 - 50, 50 - 25)
        // = (50, 25) and unit point (1, 1) on (150, 75).
        Item().m_Corners = CQuad::FromRect(-50, -25, 100, 50);
        uint8_t* payload = Payload();
        payload[0] = closed ? 1 : 0;
        payload[1] = static_cast<uint8_t>(points.size());
        std::memcpy(payload + 4, points.data(), points.size() * sizeof(PathPoint));
    }
};

// An open line from (50, 25) to (150, 25), then down to (150, 75), once
// loaded.
const std::vector<PathPoint> kCorner = {Straight(0, 0), Straight(1, 0), Straight(1, 1)};

// Resolves the one id the path records here use and answers null for others. The path is borrowed,
// so it has to outlive the finder and anything bound through it.
class OnePath : public misc::anim::CClipObject::LoadPathHelper {
public:
    explicit OnePath(misc::anim::CClipPath* path) : m_Path(path) {}
    misc::anim::CClipPath* FindPath(const ClipId& id) override { return id.Compare("track") == 0 ? m_Path : nullptr; }

private:
    misc::anim::CClipPath* m_Path;
};

// EXPECT_NEAR accepts a difference equal to the tolerance, so a tolerance of 0 asks for exact
// equality.
void ExpectNear(const CVector2& actual, const CVector2& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(PathObjectTest, LoadsThePlacementClosedFlagAndPointsAsWritten) {
    std::vector<PathPoint> points = kCorner;
    points.insert(points.begin() + 1, Straight(1.2f, 0.5f));  // outside the unit square: dropped
    const CPathRecord record(false, points);
    CPathObject path;
    ASSERT_TRUE(path.IsClosed());
    path.LoadFromDeclaration(record.Item(), nullptr);

    EXPECT_STREQ(path.GetTypeName(), "path");
    EXPECT_FALSE(path.IsClosed());
    const CSplinePath& spline = path.GetSpline();
    ASSERT_EQ(spline.GetPointCount(), 3);
    EXPECT_EQ(spline.GetSegmentCount(), 2);
    // Not refitted: the unit coordinates stay those of the record.
    ExpectNear(spline.GetPointAt(1)->m_Anchor, CVector2(1, 0), 0);
    ExpectNear(path.GetPosition(), CVector2(100, 50), 0);
    ExpectNear(path.GetCorners().corners[0], CVector2(-50, -25), 0);
    ExpectNear(path.GetCurvePoint(0), CVector2(50, 25), 1e-3f);
    // Parameters are fractions of the length: half of 100 + 50 is 75 pixels, which from (50, 25)
    // along the top edge gives (125, 25).
    ExpectNear(path.GetCurvePoint(0.5f), CVector2(125, 25), 0.5f);
    ExpectNear(path.GetCurvePoint(1), CVector2(150, 75), 1e-3f);
    EXPECT_NEAR(spline.GetLength(), 150, 0.01f);

    // Loading again starts from no points.
    const CPathRecord again(true, {Straight(0, 0), Straight(1, 1)});
    // Two points on a closed path give two segments, one there and one back. Points kept from the
    // first load would raise both counts.
    path.LoadFromDeclaration(again.Item(), nullptr);
    EXPECT_TRUE(path.IsPathClosed());
    EXPECT_EQ(path.GetSpline().GetPointCount(), 2);
    EXPECT_EQ(path.GetSpline().GetSegmentCount(), 2);
}

TEST(PathObjectTest, ContainsPointsWithinThreePixelsOfTheCurve) {
    const CPathRecord record(false, kCorner);
    CPathObject path;
    path.LoadFromDeclaration(record.Item(), nullptr);
    // The reach is inclusive: (100, 28) lies exactly 3 pixels below the line and hits, (100, 29)
    // lies 4 below and misses. The centre (100, 50) misses although it is inside the corners, as
    // it is 25 pixels from the top line and 50 from the right one.
    const struct {
        CVector2 p;
        bool hit;
    } cases[] = {
        {CVector2(100, 25), true},  {CVector2(100, 27), true},  {CVector2(100, 28), true},
        {CVector2(100, 29), false}, {CVector2(152, 60), true},  {CVector2(154, 60), false},
        {CVector2(48, 25), true},   {CVector2(100, 50), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(path.ContainsPoint(c.p), c.hit);
    }
    CVector2 offset;
    path.GetSpline().NearestParameter(CVector2(100, 27), offset);
    EXPECT_NEAR(offset.Length(), 2, 1e-4f);

    // A path without segments is hit nowhere.
    CPathObject empty;
    EXPECT_FALSE(empty.ContainsPoint(CVector2(0, 0)));
    // Without segments a curve point is (-1, -1) and the nearest parameter 0. A real path can give
    // the same values, so the result alone doesn't tell a caller that there was no curve.
    ExpectNear(empty.GetCurvePoint(0.5f), CVector2(-1, -1), 0);
    EXPECT_EQ(empty.FindNearestParameter(CVector2(3, 3)), 0);
}

TEST(PathObjectTest, PlacementSettersMoveTheCurve) {
    const CPathRecord record(true, kCorner);
    CPathObject path;
    path.LoadFromDeclaration(record.Item(), nullptr);
    const float ts[] = {0, 0.1f, 0.4f, 0.7f, 1};
    CVector2 before[5];
    for (int i = 0; i < 5; ++i) before[i] = path.GetCurvePoint(ts[i]);

    path.SetPosition(path.GetPosition().Add(CVector2(10, 0)));
    for (int i = 0; i < 5; ++i) ExpectNear(path.GetCurvePoint(ts[i]), before[i].Add(CVector2(10, 0)), 1e-3f);

    // Corners twice as large double the offsets from the position; a half
    // turn mirrors them through it.
    path.SetCorners(CQuad::FromRect(-100, -50, 200, 100));
    path.SetAngle(static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ(path.GetAngle(), static_cast<float>(M_PI));
    const CVector2 centre(110, 50);
    for (int i = 0; i < 5; ++i) {
        // The factor -2 joins the doubling and the half turn. At t = 0 the start (50, 25) had
        // moved to (60, 25), which is (-50, -25) from the centre; times -2 that is (100, 50), so
        // the curve now starts at (210, 100).
        const CVector2 away = before[i].Add(CVector2(10, 0)).Subtract(centre).Multiply(-2);
        ExpectNear(path.GetCurvePoint(ts[i]), centre.Add(away), 0.05f);
    }
    const COrientedQuad quad = path.GetOrientedQuad();
    ExpectNear(quad.m_Position, centre, 0);
    EXPECT_FLOAT_EQ(quad.m_Angle, static_cast<float>(M_PI));
    ExpectNear(quad.m_Corners.corners[2], CVector2(100, 50), 0);
}

TEST(PathObjectTest, CopiesAndClonesOwnTheirCurves) {
    const CPathRecord record(false, kCorner);
    auto source = std::make_unique<CPathObject>();
    source->LoadFromDeclaration(record.Item(), nullptr);
    const CVector2 middle = source->GetCurvePoint(0.5f);

    // As a clip keeps its paths: by value in a vector that grows and is
    // copied.
    std::vector<CPathObject> paths;
    paths.push_back(*source);
    paths.emplace_back(source->GetSpline());
    paths.push_back(*source);
    const std::vector<CPathObject> copied = paths;
    std::unique_ptr<misc::anim::CClipObject> clone(source->Clone());

    // Emptying the curve before destroying its owner makes shared storage show up as a point count
    // of 0 instead of depending on what freed memory still holds.
    source->GetSpline().RemoveAllPoints();
    source.reset();
    for (const CPathObject& path : copied) {
        EXPECT_EQ(path.GetSpline().GetPointCount(), 3);
        ExpectNear(path.GetCurvePoint(0.5f), middle, 0);
    }
    EXPECT_EQ(copied[0].GetId().Compare("track"), 0);
    EXPECT_TRUE(copied[1].GetId().IsEmpty());
    EXPECT_STREQ(clone->GetTypeName(), "path");
    auto* clonedPath = dynamic_cast<CPathObject*>(clone.get());
    ASSERT_NE(clonedPath, nullptr);
    ExpectNear(clonedPath->GetCurvePoint(0.5f), middle, 0);
    EXPECT_EQ(clonedPath->GetId().Compare("track"), 0);
}

TEST(PathObjectTest, BoundObjectsFollowThePath) {
    const CPathRecord pathRecord(false, kCorner);
    CPathObject path;
    path.LoadFromDeclaration(pathRecord.Item(), nullptr);

    CItemRecord record({{0, false}}, 0, 0);
    ClipItemDeclaration& item = record.Item();
    item.m_Snap = 1;
    item.m_PathId.Assign("track");
    record.Keys()[0].m_PathParameter = 0.5f;
    CRecordingObject follower;
    OnePath finder(&path);
    follower.LoadFromDeclaration(item, &finder);
    // The follower keeps the address the finder returned, not a copy of the path, so the path has
    // to stay alive while the follower is used.
    ASSERT_EQ(follower.GetPath(), &path);

    follower.Evaluate(CClipTransform::Identity());
    ExpectNear(follower.GetPosition(), CVector2(125, 25), 0.5f);

    // Positions set on the path snap to the curve, and captured keys carry
    // their parameter.
    follower.SetPositionOnPath(CVector2(152, 62));
    ExpectNear(follower.GetPosition(), CVector2(150, 62), 0.5f);
    // (152, 62) snaps sideways to (150, 62), which is 100 pixels along the top plus 62 - 25 = 37
    // down the side: 137 / 150, about 0.913.
    EXPECT_NEAR(follower.CaptureKeyPoint().m_PathParameter, (100.0f + 37) / 150, 0.005f);
}

class PathDrawTest : public ::testing::Test {
protected:
    NullDeviceWindow window{800, 600};
    FakeTextures textures;
    std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();

    void SetUp() override {
        renderer->SetSourceSize(800, 600);
        ASSERT_TRUE(renderer->SetMode(false, true, 800, 600));
        ASSERT_TRUE(renderer->BeginFrame());
        platform::NullDevice().ClearRecord();
    }
    void TearDown() override { renderer->ReleaseDevice(false); }

    // Ends the frame that SetUp began, so a test can call it once and after its drawing. Draws
    // other than line lists fail the test, because the vertex indexes used later count two
    // vertices to a line.
    std::vector<platform::Vertex> LineVertices() {
        renderer->EndFrame();
        std::vector<platform::Vertex> vertices;
        for (const platform::NullDraw& draw : platform::NullDevice().Draws()) {
            EXPECT_EQ(draw.type, static_cast<uint32_t>(platform::D3DPT_LINELIST));
            vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
        }
        return vertices;
    }
};

TEST_F(PathDrawTest, VisiblePathsDrawTheirPolylineAndAnchorsInYellow) {
    const CPathRecord record(true, kCorner);
    CPathObject path;
    path.LoadFromDeclaration(record.Item(), nullptr);
    path.Draw(*renderer);
    const std::vector<platform::Vertex> vertices = LineVertices();
    // Three segments of 16 lines, and four lines around each of the three
    // anchors.
    ASSERT_EQ(vertices.size(), 2u * (3 * 16 + 3 * 4));
    for (const platform::Vertex& v : vertices) EXPECT_EQ(v.diffuse, 0xFFFFFF00u);
    // The renderer moves vertices by half a pixel onto pixel centres.
    const float half = 0.5f;
    EXPECT_NEAR(vertices[0].x, 50 - half, 1e-3f);
    EXPECT_NEAR(vertices[0].y, 25 - half, 1e-3f);
    // A segment takes 16 lines of two vertices, indexes 0 to 31, so 31 is the last vertex of the
    // first segment.
    EXPECT_NEAR(vertices[31].x, 150 - half, 1e-3f);  // the first segment's last line ends on its end anchor
    EXPECT_NEAR(vertices[31].y, 25 - half, 1e-3f);
    // The square around the first anchor spans 2 pixels to each side.
    float low = 1e9f, high = -1e9f;
    // The anchor squares follow the polyline: 3 segments of 32 vertices fill indexes 0 to 95, and
    // the four lines around the first anchor take the next eight.
    for (int i = 96; i < 104; ++i) {
        low = std::min(low, vertices[i].x);
        high = std::max(high, vertices[i].x);
    }
    EXPECT_NEAR(low, 48 - half, 1e-3f);
    EXPECT_NEAR(high, 52 - half, 1e-3f);
}

TEST_F(PathDrawTest, HiddenPathsDrawNothing) {
    const CPathRecord record(true, kCorner);
    CPathObject path;
    path.LoadFromDeclaration(record.Item(), nullptr);
    path.SetVisible(false);
    path.Draw(*renderer);
    EXPECT_TRUE(LineVertices().empty());
}

} // namespace
} // namespace bf::test
