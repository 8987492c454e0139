/*
 * Checks the geometry, matrix and colour value types and the free functions that work on them,
 * mostly through tables of inputs with hand-computed results. Besides plain arithmetic the tests
 * pin conventions that callers depend on: half-open rectangles, truncation toward zero, row
 * vectors, member order in memory and the sign of angles. Degenerate input such as parallel lines,
 * flat quads and singular matrices has its expected result too. Float results are compared with a
 * tolerance through two small helpers.
 */
#include "core/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "core/Color.h"
#include "core/Matrix3.h"

namespace bf {
namespace {

constexpr float kPi = 3.14159265f;

void ExpectNear(const CVector2& actual, const CVector2& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void ExpectMatrixNear(const CMatrix3& a, const CMatrix3& b) {
    // Walks all nine elements from the first one, which works only while CMatrix3 keeps them
    // contiguous with m00 in front.
    const float* x = &a.m00;
    const float* y = &b.m00;
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(x[i], y[i], 1e-5f) << "element " << i;
}

// --- rectangles, points, insets ---------------------------------------------------

TEST(Geometry, RectContainsIsHalfOpen) {
    // Near edges belong to the rectangle and far edges do not. An origin of -5 with width 3 covers
    // -5, -4 and -3, so -3 is inside and -2 is outside. A zero width contains nothing.
    struct Case {
        CRect rect;
        int px, py;
        bool inside;
    } cases[] = {
        {{0, 0, 10, 10}, 0, 0, true},    {{0, 0, 10, 10}, 9, 9, true},   {{0, 0, 10, 10}, 10, 5, false},
        {{0, 0, 10, 10}, 5, 10, false},  {{0, 0, 10, 10}, -1, 5, false}, {{0, 0, 0, 10}, 0, 0, false},
        {{-5, -5, 3, 3}, -3, -3, true},  {{-5, -5, 3, 3}, -2, -3, false},
        {{INT_MAX - 5, 0, 10, 10}, INT_MAX, 5, true}, // the far edge lies beyond INT_MAX
    };
    for (const Case& c : cases) {
        // In the INT_MAX case x + width does not fit an int, so Contains has to avoid that sum or
        // compute it in a wider type.
        EXPECT_EQ(c.rect.Contains(c.px, c.py), c.inside) << c.rect.x << "," << c.rect.width << " @ " << c.px << "," << c.py;
        const CRectF f(static_cast<float>(c.rect.x), static_cast<float>(c.rect.y), static_cast<float>(c.rect.width),
                       static_cast<float>(c.rect.height));
        // Float cannot hold every integer above 2^24. INT_MAX - 5 would round to 2147483648, so
        // the float version is compared just for small origins.
        if (c.rect.x > -1000000 && c.rect.x < 1000000) {
            EXPECT_EQ(f.Contains(c.px, c.py), c.inside);
        }
    }
    // Covers 0.5 to 2.5 on both axes, so the whole-number points 1 and 2 are inside while 0 and 3
    // are not.
    const CRectF half(0.5f, 0.5f, 2, 2);
    EXPECT_TRUE(half.Contains(1, 1));
    EXPECT_TRUE(half.Contains(2, 2));
    EXPECT_FALSE(half.Contains(0, 1));
    EXPECT_FALSE(half.Contains(1, 3));
}

TEST(Geometry, RectConversionsTruncateTowardZero) {
    // Each member is truncated by itself, so edges can shift: the float right edge is -1.7 + 3.5 =
    // 1.8, while the integer one is -1 + 3 = 2. Rounding down would give -2 for x instead of -1.
    const CRect r = CRect::FromRectF(CRectF(-1.7f, 2.9f, 3.5f, -0.5f));
    EXPECT_EQ(r.x, -1);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 0);

    CRect o;
    o.SetFromFloatOrigin(-0.9f, 7.99f, 4, 5);
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 7);
    EXPECT_EQ(o.width, 4);
    // Here the size is truncated and the origin is taken as is, the reverse of SetFromFloatOrigin.
    // A negative size stays negative.
    o.SetFromFloatSize(1, 2, 9.9f, -9.9f);
    EXPECT_EQ(o.x, 1);
    EXPECT_EQ(o.width, 9);
    EXPECT_EQ(o.height, -9);

    // 32767 is the largest value a signed 16-bit member can hold.
    const CRect16 s = CRect16::FromRect(CRect(-3, 4, 300, 32767));
    EXPECT_EQ(s.x, -3);
    EXPECT_EQ(s.width, 300);
    EXPECT_EQ(s.height, 32767);

    // The points are the top right and bottom left corners, so neither is the origin. It comes
    // from the smaller x and the smaller y, and the size from the differences, 5 - 2 and 4 - 1.
    const CRectF spanned = CRectF::FromPoints(CVector2(5, 1), CVector2(2, 4));
    EXPECT_FLOAT_EQ(spanned.x, 2);
    EXPECT_FLOAT_EQ(spanned.y, 1);
    EXPECT_FLOAT_EQ(spanned.width, 3);
    EXPECT_FLOAT_EQ(spanned.height, 3);
}

TEST(Geometry, InsetsStoreLeftRightTopBottom) {
    const CInsets insets(1, 2, 3, 4); // left, top, right, bottom
    int stored[4];
    // Copying the raw memory shows the member order, which differs from the constructor's argument
    // order. Code that fills or reads insets as four ints depends on it.
    std::memcpy(stored, &insets, sizeof stored);
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(stored[1], 3);
    EXPECT_EQ(stored[2], 2);
    EXPECT_EQ(stored[3], 4);
    // Left and top move the origin, and the size loses both sides: 100 - (1 + 3) = 96 and 50 - (2
    // + 4) = 44.
    const CRectF d = insets.Deflate(CRectF(10, 20, 100, 50));
    EXPECT_FLOAT_EQ(d.x, 11);
    EXPECT_FLOAT_EQ(d.y, 22);
    EXPECT_FLOAT_EQ(d.width, 96);
    EXPECT_FLOAT_EQ(d.height, 44);
}

TEST(Geometry, PointsAndVectors) {
    CPoint p;
    p.SetFromVector2(CVector2(-2.7f, 3.9f));
    EXPECT_EQ(p.x, -2);
    EXPECT_EQ(p.y, 3);
    // Integer division truncates toward zero, so -7 / 2 gives -3 and not -4.
    const CPoint half = CPoint(-7, 7).DivideInto(2);
    EXPECT_EQ(half.x, -3);
    EXPECT_EQ(half.y, 3);
    EXPECT_FLOAT_EQ(CPoint(3, -4).Length(), 5);
    EXPECT_NEAR(CPoint(50000, 50000).Length(), 70710.678f, 0.01f); // squares beyond 32 bits
    CPoint q(1, 2);
    q += CPoint(10, 20);
    // += and SubAssign change q in place, 1 + 10 - 1 = 10 and 2 + 20 - 1 = 21. Sub below returns a
    // new point.
    q.SubAssign(CPoint(1, 1));
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.y, 21);
    EXPECT_EQ(q.Sub(CPoint(10, 1)).y, 20);

    const CVector2 v(3, 4);
    EXPECT_FLOAT_EQ(v.Length(), 5);
    ExpectNear(v.Subtract(CVector2(1, 1)), CVector2(2, 3));
    ExpectNear(v.Divide(2).Negated(), CVector2(-1.5f, -2));
    ExpectNear(CVector2::FromPoint(CPoint(-3, 8)), CVector2(-3, 8));
    // Both differences must be strictly below the tolerance.
    EXPECT_TRUE(CVector2(0, 0).IsNear(CVector2(0.0005f, -0.0005f), 0.001f));
    // 0.5 is exact in binary, so the difference equals the tolerance without rounding and must be
    // rejected.
    EXPECT_FALSE(CVector2(0, 0).IsNear(CVector2(0.5f, 0), 0.5f));
    EXPECT_FALSE(CVector2(0, 0).IsNear(CVector2(0, 0.002f), 0.001f));
}

// --- matrices ------------------------------------------------------------------

TEST(Matrix3, RowVectorsApplyTheLeftFactorFirst) {
    CMatrix3 translate, scale;
    translate.MakeTranslation(10, 0);
    scale.MakeScale(2, 3);
    // Translating first gives (11, 1), which scales to (22, 3). In the other order (1, 1) scales
    // to (2, 3) and then moves to (12, 3).
    ExpectNear(CVector2(1, 1).Transform(translate.Multiply(scale)), CVector2(22, 3));
    ExpectNear(CVector2(1, 1).Transform(scale.Multiply(translate)), CVector2(12, 3));
    // A positive angle turns +x toward +y.
    ExpectNear(CVector2(1, 0).Transform(CMatrix3::Rotation(kPi / 2)), CVector2(0, 1));

    CMatrix3 m = translate;
    // The argument becomes the right factor, so it is applied after what m already does.
    m.MultiplyInPlace(scale);
    ExpectMatrixNear(m, translate.Multiply(scale));
}

TEST(Matrix3, InverseUndoesTheTransform) {
    CMatrix3 scale, translate;
    scale.MakeScale(2, -3);
    translate.MakeTranslation(5, -4);
    // Combines rotation, a mirroring scale and a translation. The determinant is 2 * -3 = -6, so
    // an inverse exists.
    const CMatrix3 m = CMatrix3::Rotation(0.7f).Multiply(scale).Multiply(translate);
    // A default-constructed CMatrix3 serves as the identity here.
    ExpectMatrixNear(m.Multiply(m.Inverse()), CMatrix3());
    const CVector2 p(3.5f, -1.25f);
    ExpectNear(p.Transform(m).Transform(m.Inverse()), p);

    CMatrix3 singular;
    singular.MakeScale(0, 1);
    // The determinant is 0 and Inverse reports no error. Its elements are then infinite or NaN, so
    // a caller that may pass such a matrix has to test the result.
    EXPECT_FALSE(std::isfinite(singular.Inverse().m00));
}

TEST(Matrix3, ElementWiseArithmetic) {
    CMatrix3 a, b;
    a.Set(1, 2, 3, 4, 5, 6, 7, 8, 9);
    b.Set(9, 8, 7, 6, 5, 4, 3, 2, 1);
    CMatrix3 ten;
    ten.Set(10, 10, 10, 10, 10, 10, 10, 10, 10);
    ExpectMatrixNear(a + b, ten);
    ExpectMatrixNear(ten - b, a);
    CMatrix3 c = a;
    c += b;
    // a + b - a leaves b, so after doubling and dividing by 4 the result must be half of b.
    c -= a;
    ExpectMatrixNear(c, b);
    c *= 2;
    c.DivideScalar(4);
    CMatrix3 halfB;
    halfB.Set(4.5f, 4, 3.5f, 3, 2.5f, 2, 1.5f, 1, 0.5f);
    ExpectMatrixNear(c, halfB);
    ExpectMatrixNear(-a + a, ten - ten);
}

// --- colours ---------------------------------------------------------------------

TEST(Color, PackedValues) {
    // The bytes from the top are alpha, red, green and blue: 0x80 is 128 and 0xFF is 255.
    const CColor c = CColor::FromArgb(0x80FF0000u);
    EXPECT_EQ(c.alpha, 128);
    EXPECT_EQ(c.red, 255);
    EXPECT_EQ(c.green, 0);
    EXPECT_EQ(c.blue, 0);
    EXPECT_EQ(c.ToArgb(), 0x80FF0000u);
    // Four different bytes, so two swapped channels would show.
    EXPECT_EQ(CColor::FromArgb(0x12345678u).ToArgb(), 0x12345678u);

    // Stored as red, green, blue, alpha.
    CColor s;
    // Set takes alpha first although it is stored last. The channels are 16-bit and signed, which
    // lets them hold values outside 0..255 until they are clamped.
    s.Set(4, 1, 2, 3);
    int16_t stored[4];
    std::memcpy(stored, &s, sizeof stored);
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(stored[1], 2);
    EXPECT_EQ(stored[2], 3);
    EXPECT_EQ(stored[3], 4);
}

TEST(Color, ModulateClampAndWhite) {
    CColor a, b;
    a.Set(255, 255, 128, 0);
    b.Set(128, 128, 128, 128);
    // Channels are multiplied and divided by 255, so 255 leaves the other factor unchanged: 255 *
    // 128 / 255 = 128, while green gives 128 * 128 / 255 = 64.25, cut to 64.
    const CColor m = a.Modulated(b);
    EXPECT_EQ(m.red, 128);
    EXPECT_EQ(m.green, 64);
    EXPECT_EQ(m.blue, 0);
    EXPECT_EQ(m.alpha, 128);

    CColor over;
    over.Set(300, -5, 256, 7);
    // Alpha 300 times 300 would end above 255, so the product has to be limited as well.
    const CColor big = over.Modulated(over);
    EXPECT_EQ(big.alpha, 255);
    EXPECT_EQ(big.red, 0);
    over.Clamp();
    EXPECT_EQ(over.alpha, 255);
    EXPECT_EQ(over.red, 0);
    EXPECT_EQ(over.green, 255);
    EXPECT_EQ(over.blue, 7);

    EXPECT_TRUE(CColor().IsOpaqueWhite());
    CColor c;
    c.SetRgb(255, 255, 254);
    EXPECT_FALSE(c.IsOpaqueWhite());
    EXPECT_EQ(c.alpha, 255);
    // Channels above 255 still count as white, while the 254 above does not.
    c.Set(300, 256, 999, 255);
    EXPECT_TRUE(c.IsOpaqueWhite());
    c.SetWhite();
    EXPECT_EQ(c.ToArgb(), 0xFFFFFFFFu);
}

// --- numeric helpers ---------------------------------------------------------------

TEST(Geometry, NumericHelpers) {
    // The limits may come in either order: 5 with limits 10 and 1 stays 5, and 0 becomes 1. The
    // last case needs an unsigned comparison, because 4000000000 read as a signed 32-bit int is
    // negative and would clamp to 0 instead of 7.
    struct Case {
        unsigned value, low, high, result;
    } cases[] = {{5, 10, 1, 5}, {0, 1, 10, 1}, {20, 1, 10, 10}, {0, 10, 1, 1}, {4000000000u, 0, 7, 7}};
    for (const Case& c : cases) EXPECT_EQ(Clamp(c.value, c.low, c.high), c.result) << c.value;
    EXPECT_FLOAT_EQ(ClampF(-2, 1, -1), -1);
    EXPECT_FLOAT_EQ(ClampF(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(ClampInt(-5, 10, -3), -3);
    EXPECT_EQ(ClampInt(300, 0, 255), 255);
    EXPECT_EQ(ClampInt(7, 0, 255), 7);

    const float x = 1, y = 1, z = 2;
    // x and y are equal but have different addresses. On a tie both functions return their first
    // argument, which a comparison of the values could not show.
    EXPECT_EQ(MinByValue(&x, &y), &x);
    EXPECT_EQ(MaxByValue(&x, &y), &x);
    EXPECT_EQ(MinByValue(&z, &x), &x);
    EXPECT_EQ(MaxByValue(&x, &z), &z);
    EXPECT_FLOAT_EQ(Acos(0), kPi / 2);
}

// --- geometric tests ---------------------------------------------------------------

TEST(Geometry, ProjectionAndClosestPoint) {
    struct Case {
        CVector2 a, b, p, foot, closest;
    } cases[] = {
        {{1, 0}, {1, 5}, {4, 2}, {1, 2}, {1, 2}},         // vertical line
        {{0, 3}, {5, 3}, {2, -1}, {2, 3}, {2, 3}},        // horizontal line
        {{0, 0}, {2, 2}, {0, 2}, {1, 1}, {1, 1}},         // sloped, foot inside
        {{0, 0}, {10, 0}, {15, 3}, {15, 0}, {10, 0}},     // beyond b
        {{0, 0}, {10, 0}, {-5, 1}, {-5, 0}, {0, 0}},      // before a
        {{0, 0}, {2, 2}, {5, 3}, {4, 4}, {2, 2}},         // sloped, beyond b
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p.x << "," << c.p.y);
        // The foot lies on the endless line, while the closest point is held to the segment. For p
        // (5, 3) and the segment to (2, 2) the position is (5*2 + 3*2) / 8 = 2, so the foot is (4,
        // 4) and the closest point is the end, (2, 2).
        ExpectNear(ProjectPointOnLine(c.a, c.b, c.p), c.foot);
        ExpectNear(ClosestPointOnSegment(c.a, c.b, c.p), c.closest);
    }
}

TEST(Geometry, LineAndSegmentIntersections) {
    // For segments the crossing must lie strictly between the end points of both, so touching at
    // an end counts for the lines but not for the segments.
    struct Case {
        CVector2 a1, a2, b1, b2;
        bool lines, segments;
        CVector2 at;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, {1, 1}},      // an X
        {{0, 0}, {1, 1}, {1, 1}, {2, 0}, true, false, {1, 1}},     // meet at an end point
        {{0, 0}, {2, 0}, {1, 0}, {1, 2}, true, false, {1, 0}},     // T: end of one on the other
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, true, false, {2, 0}},    // lines cross beyond a segment
        {{0, 0}, {4, 0}, {0, 1}, {4, 1}, false, false, {}},        // parallel
        {{0, 0}, {4, 0}, {1, 0}, {3, 0}, false, false, {}},        // overlapping on one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "b " << c.b1.x << "," << c.b1.y << " " << c.b2.x << "," << c.b2.y);
        // A value that is not the result of any case, so a write to the output shows up.
        CVector2 out(-99, -99);
        EXPECT_EQ(LineIntersection(c.a1, c.a2, c.b1, c.b2, out), c.lines);
        ExpectNear(out, c.lines ? c.at : CVector2(-99, -99)); // untouched when parallel
        CVector2 seg;
        EXPECT_EQ(SegmentIntersection(c.a1, c.a2, c.b1, c.b2, seg), c.segments);
    }
    // The end points are excluded here as well.
    EXPECT_TRUE(IsWithinSegment(CVector2(1, 0), CVector2(0, 0), CVector2(2, 0)));
    EXPECT_FALSE(IsWithinSegment(CVector2(2, 0), CVector2(0, 0), CVector2(2, 0)));
}

TEST(Geometry, BezierAndAngles) {
    const CVector2 s(0, 0), e(4, 0), c1(0, 4), c2(4, 4);
    ExpectNear(CubicBezierPoint(s, e, c1, c2, 0), s);
    ExpectNear(CubicBezierPoint(s, e, c1, c2, 1), e);
    // The two end points are passed before the two control points. At 0.5 the weights are 1/8,
    // 3/8, 3/8 and 1/8, so x = 3/8*4 + 1/8*4 = 2 and y = 3/8*4 + 3/8*4 = 3.
    ExpectNear(CubicBezierPoint(s, e, c1, c2, 0.5f), CVector2(2, 3));

    struct Case {
        CVector2 o, a, b;
        bool valid;
        float angle;
    } cases[] = {
        // The angle is negated when the positive rotation brings a onto b.
        {{0, 0}, {1, 0}, {0, 1}, true, -kPi / 2},
        {{0, 0}, {1, 0}, {0, -1}, true, kPi / 2},
        {{1, 1}, {3, 1}, {1 + 1, 1 + 1}, true, -kPi / 4},
        {{0, 0}, {2, 0}, {5, 0}, true, 0},
        {{0, 0}, {1, 0}, {-1, 0}, true, kPi},
        {{0, 0}, {0, 0}, {1, 0}, false, 0},
        {{0, 0}, {1, 0}, {0.0005f, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "b " << c.b.x << "," << c.b.y);
        // The first value tells whether the angle is defined. It is not when an arm has no length
        // or nearly none, as with 0.0005 in the last case.
        const std::pair<bool, float> r = AngleBetween(c.o, c.a, c.b);
        EXPECT_EQ(r.first, c.valid);
        EXPECT_NEAR(std::fabs(r.second), std::fabs(c.angle), 1e-3f);
        // At 0 and at pi the sign may fall either way through rounding, so it is compared just
        // between them and the magnitude is checked separately above.
        if (std::fabs(c.angle) > 1e-3f && std::fabs(c.angle) < kPi - 1e-3f) {
            EXPECT_EQ(r.second < 0, c.angle < 0);
        }
    }
}

// --- quads ---------------------------------------------------------------------------

CQuad MakeQuad(CVector2 c0, CVector2 c1, CVector2 c2, CVector2 c3) {
    // Corners are given in order round the outline, with c0 opposite c2. Swapping two neighbours
    // would make the outline cross itself.
    CQuad q;
    q.corners[0] = c0;
    q.corners[1] = c1;
    q.corners[2] = c2;
    q.corners[3] = c3;
    return q;
}

TEST(Quad, ContainsIsStrictForEitherWinding) {
    const CQuad rect = CQuad::FromRect(0, 0, 10, 10);
    // The same square with the opposite winding, which flips the sign of each edge test.
    const CQuad reversed = MakeQuad(rect.corners[3], rect.corners[2], rect.corners[1], rect.corners[0]);
    // (1, 1) lies in the bounding box of the diamond but outside its edge x + y = 5, so a box test
    // alone would not do. (2.5, 2.5) is exactly on that edge.
    const CQuad diamond = MakeQuad({5, 0}, {10, 5}, {5, 10}, {0, 5});
    // All four corners are on y = 0, so there is no area and nothing can be inside.
    const CQuad flat = MakeQuad({0, 0}, {5, 0}, {10, 0}, {2, 0});
    struct Case {
        const CQuad* quad;
        float px, py;
        bool inside;
    } cases[] = {
        {&rect, 5, 5, true},      {&rect, 0.5f, 9.5f, true}, {&rect, 0, 5, false},   {&rect, 10, 5, false},
        {&rect, 5, 10, false},    {&rect, 11, 5, false},     {&reversed, 5, 5, true}, {&reversed, -1, 5, false},
        {&diamond, 5, 5, true},   {&diamond, 1, 1, false},   {&diamond, 2.5f, 2.5f, false}, // on an edge
        {&flat, 3, 0, false},     {&flat, 3, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.quad->Contains(c.px, c.py), c.inside) << (c.quad - &rect) << ": " << c.px << "," << c.py;
    }
    EXPECT_FALSE(CQuad().Contains(0, 0));
}

TEST(Quad, UnitCoordinates) {
    const CQuad rect = CQuad::FromRect(2, 4, 10, 20);
    // Unit coordinates scale the size and add the origin: 2 + 0.5 * 10 = 7 and 4 + 0.5 * 20 = 14.
    ExpectNear(QuadUnitToPoint(rect, CVector2(0.5f, 0.5f)), CVector2(7, 14));
    ExpectNear(QuadUnitToPoint(rect, CVector2(0, 0)), CVector2(2, 4));
    ExpectNear(QuadUnitToPoint(rect, CVector2(1, 1)), CVector2(12, 24));
    const CQuad skewed = MakeQuad({0, 0}, {10, 0}, {14, 10}, {4, 10});
    // The line joining the middles of top and bottom, (5, 0) to (9, 10), meets the one joining the
    // middles of the sides, (2, 5) to (12, 5), at (7, 5).
    ExpectNear(QuadUnitToPoint(skewed, CVector2(0.5f, 0.5f)), CVector2(7, 5));
    // Parallel lines in a degenerate quad give the point on the top edge.
    ExpectNear(QuadUnitToPoint(CQuad(), CVector2(0.5f, 0.5f)), CVector2(0, 0));

    // The inverse mapping: for (4.5, 19) it gives (4.5 - 2) / 10 = 0.25 and (19 - 4) / 20 = 0.75.
    struct Case {
        CQuad quad;
        CVector2 point, uv;
    } cases[] = {
        {rect, {7, 14}, {0.5f, 0.5f}},
        {rect, {4.5f, 19}, {0.25f, 0.75f}},
        {rect, {0, 0}, {0, 0}},         // clamped
        {rect, {100, 100}, {1, 1}},     // clamped
        {CQuad::FromRect(-5, -5, 10, 10), {0, 0}, {0.5f, 0.5f}},
        // A degenerate quad still gives values within 0..1 (no NaN).
        {CQuad(), {1, 1}, {1, 1}},
        {CQuad(), {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y);
        ExpectNear(QuadPointToUnit(c.quad, c.point), c.uv);
    }
    // The round trip holds for points inside the quad. One outside would come back on the border
    // because of the clamping.
    ExpectNear(QuadUnitToPoint(rect, QuadPointToUnit(rect, CVector2(3, 23))), CVector2(3, 23));
}

TEST(Quad, MovingAndTransforming) {
    const CQuad q = CQuad::FromRect(0, 0, 2, 1);
    const CQuad moved = q.Translated(CVector2(1, -1));
    ExpectNear(moved.corners[CQuad::BottomRight], CVector2(3, 0));
    // Translated returns a new quad and leaves q where it was.
    ExpectNear(q.corners[CQuad::BottomRight], CVector2(2, 1));
    CMatrix3 scale;
    scale.MakeScale(3, 2);
    const CQuad scaled = q.Transformed(scale);
    ExpectNear(scaled.corners[CQuad::TopRight], CVector2(6, 0));
    ExpectNear(scaled.corners[CQuad::BottomLeft], CVector2(0, 2));
    CQuad r;
    // The rectangle is origin and size, so the far corner is (1 + 3, 2 + 4).
    r.SetFromRectF(CRectF(1, 2, 3, 4));
    ExpectNear(r.corners[CQuad::BottomRight], CVector2(4, 6));
}

} // namespace
} // namespace bf
