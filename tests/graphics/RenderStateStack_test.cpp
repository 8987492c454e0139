/*
 * Checks the stack of transform, colour, blend mode, shader and clip, and the geometry that cuts
 * vertices to the clip. Tests push states, change the top, and then pass a vertex list through
 * TransformVertices or ClipVertices, which rewrite the list in place and update its count. Results
 * are judged by area, by position inside the clip and by texture coordinates, so the tests do not
 * depend on how the cut shape is split into triangles. The last test calls the polygon
 * intersection directly.
 */
#include "graphics/RenderStateStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace bf;

namespace {

// Two triangles (top-left, top-right, bottom-left), (bottom-left,
// top-right, bottom-right) with UVs 0..1, in window pixels.
std::vector<CVertex> Quad(float x, float y, float w, float h) {
    auto v = [](float px, float py, float u, float tv) {
        CVertex out;
        out.x = px;
        out.y = py;
        out.diffuse = 0xFF102030u;
        out.u = u;
        out.v = tv;
        return out;
    };
    std::vector<CVertex> list = {v(x, y, 0, 0),     v(x + w, y, 1, 0), v(x, y + h, 0, 1),
                                 v(x, y + h, 0, 1), v(x + w, y, 1, 0), v(x + w, y + h, 1, 1)};
    // Clipping writes its result back into the same list and may produce more than six vertices,
    // so the list gets the full capacity while the caller's count stays 6.
    list.resize(kMaxClippedVertices);
    return list;
}

// Adds half the absolute cross product of each triangle, so winding does not matter. Overlapping
// triangles would count twice, which makes the sum a check against doubled pieces as well.
double Area(const std::vector<CVertex>& v, uint32_t count) {
    double sum = 0;
    for (uint32_t i = 0; i + 3 <= count; i += 3)
        sum += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
               2;
    return sum;
}

CQuad Diamond(float cx, float cy, float r) {
    CQuad q;
    q.corners[0] = CVector2(cx, cy - r);
    q.corners[1] = CVector2(cx + r, cy);
    q.corners[2] = CVector2(cx, cy + r);
    q.corners[3] = CVector2(cx - r, cy);
    return q;
}

CQuad RotatedSquare(float cx, float cy, float half, float angle) {
    CQuad q;
    const float c = std::cos(angle), s = std::sin(angle);
    const float dx[4] = {-half, half, half, -half}, dy[4] = {-half, -half, half, half};
    for (int i = 0; i < 4; ++i)
        q.corners[i] = CVector2(cx + dx[i] * c - dy[i] * s, cy + dx[i] * s + dy[i] * c);
    return q;
}

// Signed distance of p to the left of a -> b, scaled by the edge length.
float Side(const CVector2& a, const CVector2& b, float px, float py) {
    return ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
}

// Whether (x, y) lies inside the convex quad (either winding), within tol.
bool InsideQuad(const CQuad& q, float x, float y, float tol) {
    bool neg = false, pos = false;
    for (int i = 0; i < 4; ++i) {
        // Dividing by the edge length makes this a distance in pixels, so tol is in pixels too. A
        // point inside has the same sign at all four edges, whichever way the quad winds; clear
        // distances of both signs mean it is outside.
        float d = Side(q.corners[i], q.corners[(i + 1) % 4], x, y);
        if (d < -tol)
            neg = true;
        if (d > tol)
            pos = true;
    }
    return !(neg && pos);
}

class RenderStateStackTest : public ::testing::Test {
protected:
    CRenderStateStack* stack = new CRenderStateStack; // large: keep it off the test's stack
    ~RenderStateStackTest() override { delete stack; }
};

} // namespace

TEST_F(RenderStateStackTest, ResetGivesBaseEntriesAndNoClip) {
    // Every kind of state is changed on a pushed level, so Reset has to drop the level and also
    // restore the base entries.
    stack->PushState();
    CMatrix3 m;
    m.MakeTranslation(5, 6);
    stack->MultTransform(m);
    CColor red;
    red.Set(255, 255, 0, 0);
    stack->SetColor(red);
    stack->SetBlendMode(BlendAdditive);
    // The address is a mere non-null marker to tell the shader from the default; no shader object
    // exists behind it.
    stack->SetPixelShader(reinterpret_cast<graphics::CPixelShader*>(0x10));
    stack->IntersectClip(CQuad::FromRect(0, 0, 10, 10));
    stack->Reset();

    EXPECT_EQ(stack->GetTransform().m20, 0);
    EXPECT_EQ(stack->GetTransform().m00, 1);
    EXPECT_TRUE(stack->GetColor().IsOpaqueWhite());
    EXPECT_EQ(stack->GetBlendMode(), BlendNormal);
    EXPECT_EQ(stack->GetPixelShader(), nullptr);
    EXPECT_FALSE(stack->IsClipActive());
}

TEST_F(RenderStateStackTest, PushAndPopRestoreEveryTopAndGuardTheEnds) {
    CColor base = stack->GetColor();
    stack->PushState();
    CColor grey;
    grey.Set(128, 100, 100, 100);
    stack->SetColor(grey);
    stack->SetBlendMode(BlendNone);
    CMatrix3 t;
    t.MakeTranslation(10, 0);
    stack->MultTransform(t);
    // m applies first, in the local space: scale then the earlier translation.
    CMatrix3 s;
    s.MakeScale(2, 2);
    stack->MultTransform(s);
    // The scale comes first: 1 * 2 + 10 = 12. In the other order it would be (1 + 10) * 2 = 22.
    EXPECT_FLOAT_EQ(CVector2(1, 1).Transform(stack->GetTransform()).x, 12);
    stack->PopState();
    EXPECT_EQ(stack->GetColor().ToArgb(), base.ToArgb());
    EXPECT_EQ(stack->GetBlendMode(), BlendNormal);
    EXPECT_EQ(stack->GetTransform().m20, 0);

    // Beyond the capacity and below the base: ignored, the tops stay usable.
    for (int i = 0; i < 40; ++i)
        stack->PushState();
    for (int i = 0; i < 50; ++i)
        stack->PopState();
    EXPECT_EQ(stack->GetBlendMode(), BlendNormal);
    EXPECT_EQ(stack->GetTransform().m00, 1);
}

TEST_F(RenderStateStackTest, TransformAppliesTopThenAspectThenPixelCentre) {
    // The first vector is the scale and the second the offset. A corner at 0 ends at x = 5 * 2 +
    // 100 - 0.5 = 109.5 and y = 5 * 3 + 10 - 0.5 = 24.5.
    stack->SetAspect(CVector2(2, 3), CVector2(100, 10));
    CMatrix3 t;
    t.MakeTranslation(5, 5);
    stack->MultTransform(t);
    std::vector<CVertex> v = Quad(0, 0, 10, 10);
    uint32_t count = 6;
    stack->TransformVertices(v.data(), count, kMaxClippedVertices, false);
    ASSERT_EQ(count, 6u);
    EXPECT_FLOAT_EQ(v[0].x, (0 + 5) * 2 + 100 - 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, (0 + 5) * 3 + 10 - 0.5f);
    EXPECT_FLOAT_EQ(v[5].x, (10 + 5) * 2 + 100 - 0.5f);
    EXPECT_FLOAT_EQ(v[5].y, (10 + 5) * 3 + 10 - 0.5f);
}

TEST_F(RenderStateStackTest, RectangleShortcut) {
    // The clip spans 50 to 150 on both axes. A quad that ends exactly at 50, such as x = 10 with
    // width 40, shares no area with it and must vanish.
    stack->IntersectClip(CQuad::FromRect(50, 50, 100, 100));
    struct Case {
        float x, y, w, h;
        uint32_t expected;
    } cases[] = {
        {60, 60, 20, 20, 6},   // wholly inside: unchanged
        {0, 60, 40, 20, 0},    // wholly left
        {10, 60, 40, 20, 0},   // touching the left edge from outside
        {160, 60, 20, 20, 0},  // right
        {60, 0, 20, 50, 0},    // above, touching
        {60, 150, 20, 20, 0},  // below, touching
    };
    for (const Case& c : cases) {
        std::vector<CVertex> v = Quad(c.x, c.y, c.w, c.h);
        std::vector<CVertex> before = v;
        uint32_t count = 6;
        stack->ClipVertices(v.data(), count, kMaxClippedVertices);
        EXPECT_EQ(count, c.expected) << c.x << "," << c.y;
        if (c.expected == 6)
            for (int i = 0; i < 6; ++i) {
                // Exact equality is meant: a quad wholly inside must come back untouched, not
                // recomputed with rounding errors.
                EXPECT_EQ(v[i].x, before[i].x);
                EXPECT_EQ(v[i].u, before[i].u);
            }
    }

    // A clip narrower than half a pixel hides everything.
    stack->Reset();
    stack->IntersectClip(CQuad::FromRect(50, 50, 0.4f, 100));
    std::vector<CVertex> v = Quad(0, 0, 200, 200);
    uint32_t count = 6;
    stack->ClipVertices(v.data(), count, kMaxClippedVertices);
    EXPECT_EQ(count, 0u);
}

TEST_F(RenderStateStackTest, CrossingQuadIsCutWithReinterpolatedUVs) {
    stack->IntersectClip(CQuad::FromRect(50, 50, 100, 100));
    std::vector<CVertex> v = Quad(0, 0, 100, 100);
    uint32_t count = 6;
    stack->ClipVertices(v.data(), count, kMaxClippedVertices);
    ASSERT_GT(count, 0u);
    ASSERT_EQ(count % 3, 0u);
    // The quad ends at 100 and the clip begins at 50, which leaves a square of 50 x 50.
    EXPECT_NEAR(Area(v, count), 50.0 * 50.0, 0.5);
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_GE(v[i].x, 49.9f);
        EXPECT_LE(v[i].x, 100.1f);
        EXPECT_GE(v[i].y, 49.9f);
        EXPECT_LE(v[i].y, 100.1f);
        // The quad maps 0..100 pixels to 0..1, so a vertex made by the cut must have u = x / 100;
        // one at x = 50 needs u = 0.5.
        EXPECT_NEAR(v[i].u, v[i].x / 100, 1e-4);
        EXPECT_NEAR(v[i].v, v[i].y / 100, 1e-4);
        EXPECT_EQ(v[i].diffuse, 0xFF102030u);
    }
}

TEST_F(RenderStateStackTest, RotatedClipCutsAlongItsEdges) {
    // A diamond of radius 50 around (50, 50) over the quad (0, 0, 100, 100):
    // the visible part is the diamond, half the quad.
    stack->IntersectClip(Diamond(50, 50, 50));
    std::vector<CVertex> v = Quad(0, 0, 100, 100);
    uint32_t count = 6;
    stack->ClipVertices(v.data(), count, kMaxClippedVertices);
    ASSERT_EQ(count % 3, 0u);
    // A diamond of radius r has the area 2 * r * r, here 2 * 50 * 50 = 5000.
    EXPECT_NEAR(Area(v, count), 5000.0, 1.0);
    const CQuad d = Diamond(50, 50, 50);
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_TRUE(InsideQuad(d, v[i].x, v[i].y, 0.01f)) << v[i].x << "," << v[i].y;
        EXPECT_NEAR(v[i].u, v[i].x / 100, 1e-4);
        EXPECT_NEAR(v[i].v, v[i].y / 100, 1e-4);
    }
    // Either winding of the clip gives the same area.
    stack->Reset();
    CQuad reversed = d;
    // Swapping the second and the fourth corner reverses the winding and keeps the shape and the
    // first corner.
    std::swap(reversed.corners[1], reversed.corners[3]);
    stack->IntersectClip(reversed);
    // The list has to be filled again, since the previous clip overwrote it.
    v = Quad(0, 0, 100, 100);
    count = 6;
    stack->ClipVertices(v.data(), count, kMaxClippedVertices);
    EXPECT_NEAR(Area(v, count), 5000.0, 1.0);
}

TEST_F(RenderStateStackTest, NestedAndDisjointClips) {
    stack->PushState();
    stack->IntersectClip(CQuad::FromRect(0, 0, 100, 100));
    stack->PushState();
    stack->IntersectClip(CQuad::FromRect(50, 50, 100, 100));
    std::vector<CVertex> v = Quad(0, 0, 200, 200);
    uint32_t count = 6;
    stack->ClipVertices(v.data(), count, kMaxClippedVertices);
    // Both clips together leave the square from 50 to 100, which is 50 * 50 = 2500.
    EXPECT_NEAR(Area(v, count), 2500.0, 0.5);

    // A clip that does not overlap makes it empty until the state is popped.
    stack->PushState();
    stack->IntersectClip(CQuad::FromRect(300, 300, 10, 10));
    // An empty clip is still active. A polygon with 0 points hides everything, whereas no clip at
    // all would show everything, so the two must stay distinct.
    ASSERT_TRUE(stack->IsClipActive());
    EXPECT_EQ(stack->GetClip()->Count(), 0);
    v = Quad(0, 0, 200, 200);
    count = 6;
    stack->ClipVertices(v.data(), count, kMaxClippedVertices);
    EXPECT_EQ(count, 0u);
    stack->PopState();
    v = Quad(0, 0, 200, 200);
    count = 6;
    stack->ClipVertices(v.data(), count, kMaxClippedVertices);
    // The pop brings back the enclosing clip, not an unclipped state.
    EXPECT_NEAR(Area(v, count), 2500.0, 0.5);
    stack->PopState();
    stack->PopState();
    EXPECT_FALSE(stack->IsClipActive());
}

TEST_F(RenderStateStackTest, NearlyEqualClipReplacesWithoutIntersecting) {
    stack->IntersectClip(CQuad::FromRect(10, 10, 100, 100));
    stack->IntersectClip(CQuad::FromRect(10.3f, 10.3f, 100, 100));
    const CPolygon* clip = stack->GetClip();
    ASSERT_EQ(clip->Count(), 4);
    EXPECT_FLOAT_EQ(clip->points[0].x, 10.3f);
    // A true intersection would end at 110, the lower edge of the first clip. The value 110.3
    // shows that the new quad, only 0.3 pixels away, was taken whole.
    EXPECT_FLOAT_EQ(clip->points[2].y, 110.3f);
}

TEST_F(RenderStateStackTest, DeeplyNestedRotatedClipsStayConvexInsideAndInBounds) {
    // Rotated squares nested to the stack's depth, then more restrictions at
    // the innermost level: the polygon never overflows and never shows
    // anything outside any of the quads.
    std::vector<CQuad> quads;
    for (int i = 0; i < 31; ++i) {
        // Each square is turned 0.05 radians further than the one before, so each one can cut off
        // corners and add new points to the polygon.
        quads.push_back(RotatedSquare(500, 500, 300, 0.05f * static_cast<float>(i + 1)));
        stack->PushState();
        stack->IntersectClip(quads.back());
    }
    // These stay on one level and keep narrowing the same polygon, which would grow past
    // kMaxClipPoints if the number of points were not limited.
    for (int i = 0; i < 60; ++i) {
        quads.push_back(RotatedSquare(500, 500, 300, 0.013f * static_cast<float>(i) + 0.02f));
        stack->IntersectClip(quads.back());
    }
    const CPolygon* clip = stack->GetClip();
    ASSERT_NE(clip, nullptr);
    ASSERT_GE(clip->Count(), 3);
    ASSERT_LE(clip->Count(), kMaxClipPoints);
    for (int p = 0; p < clip->Count(); ++p)
        for (const CQuad& q : quads)
            EXPECT_TRUE(InsideQuad(q, clip->points[p].x, clip->points[p].y, 0.05f));

    // A quad covering everything comes back as the clip's area, split into
    // triangles that all fit the list.
    std::vector<CVertex> v = Quad(0, 0, 1000, 1000);
    uint32_t count = 6;
    stack->ClipVertices(v.data(), count, kMaxClippedVertices);
    ASSERT_GT(count, 0u);
    ASSERT_LE(count, kMaxClippedVertices);
    double polygonArea = 0;
    for (int p = 0; p < clip->Count(); ++p) {
        const CVector2& a = clip->points[p];
        const CVector2& b = clip->points[(p + 1) % clip->Count()];
        // The shoelace sum gives twice the area, with a sign that depends on the winding; hence
        // the absolute value and the division by 2 below.
        polygonArea += a.x * b.y - b.x * a.y;
    }
    EXPECT_NEAR(Area(v, count), std::fabs(polygonArea) / 2, 1.0);

    // A list with less room keeps whole triangles only.
    v = Quad(0, 0, 1000, 1000);
    count = 6;
    // 64 is not a multiple of 3, so at most 63 vertices, 21 triangles, can be used.
    stack->ClipVertices(v.data(), count, 64);
    EXPECT_LE(count, 64u);
    EXPECT_EQ(count % 3, 0u);
}

TEST_F(RenderStateStackTest, LinesAreClippedAsSegments) {
    auto line = [](float x0, float y0, float x1, float y1) {
        std::vector<CVertex> v(kMaxClippedVertices);
        v[0].x = x0;
        v[0].y = y0;
        v[1].x = x1;
        v[1].y = y1;
        v[0].diffuse = v[1].diffuse = 0xFFFFFFFFu;
        return v;
    };
    // Rectangle clip: crossing lines are cut at the border.
    stack->IntersectClip(CQuad::FromRect(50, 50, 100, 100));
    std::vector<CVertex> v = line(0, 100, 200, 100);
    uint32_t count = 2;
    // A count of 2 marks the list as a single segment. It runs from x = 0 to 200 at y = 100 and is
    // cut to the clip's borders at 50 and 150.
    stack->ClipVertices(v.data(), count, kMaxClippedVertices);
    ASSERT_EQ(count, 2u);
    EXPECT_NEAR(v[0].x, 50, 1e-3);
    EXPECT_NEAR(v[1].x, 150, 1e-3);
    EXPECT_EQ(v[1].diffuse, 0xFFFFFFFFu);

    // Rotated clip: a line through the diamond ends on its edges; one
    // outside gives nothing; one inside is unchanged.
    stack->Reset();
    stack->IntersectClip(Diamond(50, 50, 50));
    struct Case {
        float x0, y0, x1, y1;
        uint32_t expected;
        float ex0, ex1;
    } cases[] = {
        {-50, 50, 150, 50, 2, 0, 100},
        {-50, 25, 150, 25, 2, 25, 75},
        {0, 0, 20, 5, 0, 0, 0},
        {40, 50, 60, 50, 2, 40, 60},
    };
    for (const Case& c : cases) {
        v = line(c.x0, c.y0, c.x1, c.y1);
        count = 2;
        stack->ClipVertices(v.data(), count, kMaxClippedVertices);
        ASSERT_EQ(count, c.expected);
        if (count == 2) {
            EXPECT_NEAR(v[0].x, c.ex0, 0.01f);
            EXPECT_NEAR(v[1].x, c.ex1, 0.01f);
            // The lines that survive are horizontal, so y keeps its starting value; the one sloped
            // line is hidden completely.
            EXPECT_NEAR(v[0].y, c.y0, 0.01f);
        }
    }
}

TEST(IntersectConvexPolygonsTest, OrientationFromTheAreaNotTheFirstCorner) {
    // The first three corners are collinear; both windings clip alike.
    const CVector2 clockwise[] = {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}};
    const CVector2 counter[] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {50, 0}};
    const CVector2 subject[] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
    for (const CVector2* clip : {clockwise, counter}) {
        CVector2 out[16];
        int n = IntersectConvexPolygons(clip, 5, subject, 4, out, 16);
        ASSERT_GE(n, 3);
        double area = 0;
        for (int i = 0; i < n; ++i)
            area += out[i].x * out[(i + 1) % n].y - out[(i + 1) % n].x * out[i].y;
        // The clip covers 0 to 100 and the subject -50 to 50, so they share a square of 50 x 50 =
        // 2500. The sum has a sign, and the absolute value allows either winding of the output.
        EXPECT_NEAR(std::fabs(area) / 2, 2500.0, 1.0);
    }
}
