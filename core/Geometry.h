#pragma once
// Value records for positions, sizes, rectangles and corner quads, the
// numeric helpers and the geometric tests used for hit testing, paths and
// placing texture coordinates on skewed quads. Screen coordinates grow to
// the right and downwards.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/Matrix3.h"

namespace bf {

struct CPoint;

// The tolerance of the geometric tests.
constexpr float kGeometryTolerance = 0.001f;

struct CVector2 {
    float x = 0;
    float y = 0;

    CVector2() = default;
    CVector2(float px, float py) : x(px), y(py) {}

    void SetZero();
    void Set(float px, float py);
    void Copy(const CVector2& other);
    static CVector2 FromPoint(const CPoint& point);

    CVector2 Add(const CVector2& other) const;
    // this - other.
    CVector2 Subtract(const CVector2& other) const;
    CVector2 Multiply(float scalar) const;
    CVector2 Divide(float scalar) const;
    CVector2 Negated() const;
    void AddInPlace(const CVector2& other);
    void SubtractInPlace(const CVector2& other);
    void DivideInPlace(float scalar);

    float Length() const;
    // Both components differ by strictly less than the tolerance.
    bool IsNear(const CVector2& other, float tolerance) const;
    // (x m00 + y m10 + m20, x m01 + y m11 + m21).
    CVector2 Transform(const CMatrix3& matrix) const;
};

struct CPoint {
    int x = 0;
    int y = 0;

    CPoint() = default;
    CPoint(int px, int py) : x(px), y(py) {}

    void Set(int px, int py);
    void Copy(const CPoint& other);
    CPoint Add(const CPoint& other) const;
    CPoint Sub(const CPoint& other) const;
    void SubAssign(const CPoint& other);
    CPoint& operator+=(const CPoint& other);
    // Each component truncated toward zero.
    void SetFromVector2(const CVector2& vector);
    // (x / d, y / d), truncating toward zero.
    CPoint DivideInto(int divisor) const;
    float Length() const;
};

struct CRectF;

// Origin and size, not two corners.
struct CRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    CRect() = default;
    CRect(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}

    void SetZero();
    // Every float truncated toward zero.
    static CRect FromRectF(const CRectF& rect);
    void SetFromFloats(float px, float py, float w, float h);
    void SetFromFloatOrigin(float px, float py, int w, int h);
    void SetFromFloatSize(int px, int py, float w, float h);
    // x <= px < x + width and y <= py < y + height.
    bool Contains(int px, int py) const;
};

struct CRectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    CRectF() = default;
    CRectF(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}

    void Set(float px, float py, float w, float h);
    void SetZero();
    void SetWithIntSize(float px, float py, int w, int h);
    // The half-open test of CRect for an integer point.
    bool Contains(int px, int py) const;
    // The normalised rectangle spanning two corners.
    static CRectF FromPoints(const CVector2& a, const CVector2& b);
};

// Compact source rectangle of sprites, glyphs and declarations.
struct CRect16 {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;

    static CRect16 FromRect(const CRect& rect);
};

// Stored left, right, top, bottom; built from (left, top, right, bottom).
struct CInsets {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    CInsets() = default;
    CInsets(int l, int t, int r, int b) : left(l), right(r), top(t), bottom(b) {}

    // (x + left, y + top, width - (left + right), height - (top + bottom)).
    CRectF Deflate(const CRectF& rect) const;
};

// Corners of an arbitrary quadrilateral.
struct CQuad {
    enum { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };
    CVector2 corners[4];

    // Corners (x, y), (x + width, y), (x + width, y + height), (x, y + height).
    static CQuad FromRect(float x, float y, float width, float height);
    void SetFromRectF(const CRectF& rect);
    void Assign(const CQuad& other);
    void Translate(const CVector2& offset);
    CQuad Translated(const CVector2& offset) const;
    void Transform(const CMatrix3& matrix);
    CQuad Transformed(const CMatrix3& matrix) const;
    // Strictly inside, for either winding; points on an edge and every point
    // of a degenerate quad are outside.
    bool Contains(float px, float py) const;
};

static_assert(sizeof(CVector2) == 8 && std::is_trivially_copyable<CVector2>::value, "plain record");
static_assert(sizeof(CPoint) == 8 && std::is_trivially_copyable<CPoint>::value, "plain record");
static_assert(sizeof(CRect) == 16 && std::is_trivially_copyable<CRect>::value, "plain record");
static_assert(sizeof(CRectF) == 16 && std::is_trivially_copyable<CRectF>::value, "plain record");
static_assert(sizeof(CRect16) == 8 && std::is_trivially_copyable<CRect16>::value, "plain record");
static_assert(sizeof(CInsets) == 16 && std::is_trivially_copyable<CInsets>::value, "plain record");
static_assert(sizeof(CQuad) == 32 && std::is_trivially_copyable<CQuad>::value, "plain record");

// Unit coordinates (u, v) of a point within a quad, each clamped to 0..1.
CVector2 QuadPointToUnit(const CQuad& quad, const CVector2& point);
// The point of a quad at unit coordinates.
CVector2 QuadUnitToPoint(const CQuad& quad, const CVector2& uv);

// --- numeric helpers ---------------------------------------------------------
// The bounds are swapped first when high < low.
unsigned Clamp(unsigned value, unsigned low, unsigned high);
float ClampF(float value, float low, float high);
int ClampInt(int value, int bound1, int bound2);
// The smaller (larger) of two floats; the first when they are equal.
const float* MinByValue(const float* a, const float* b);
const float* MaxByValue(const float* a, const float* b);
float Acos(float value);

// --- geometric tests ---------------------------------------------------------
// Foot of the perpendicular from p on the line through a and b.
CVector2 ProjectPointOnLine(const CVector2& a, const CVector2& b, const CVector2& p);
// Nearest point of the segment ab to p.
CVector2 ClosestPointOnSegment(const CVector2& a, const CVector2& b, const CVector2& p);
// The crossing of the two infinite lines; false (out untouched) when parallel.
bool LineIntersection(const CVector2& a1, const CVector2& a2, const CVector2& b1, const CVector2& b2,
                      CVector2& out);
// p, assumed on the line ab, lies strictly between a and b.
bool IsWithinSegment(const CVector2& p, const CVector2& a, const CVector2& b);
// The segments cross at a point strictly inside both.
bool SegmentIntersection(const CVector2& a1, const CVector2& a2, const CVector2& b1, const CVector2& b2,
                         CVector2& out);
CVector2 CubicBezierPoint(const CVector2& start, const CVector2& end, const CVector2& control1,
                          const CVector2& control2, float t);
// (valid, signed angle in radians) from o->a to o->b; invalid when a or b is
// at o.
std::pair<bool, float> AngleBetween(const CVector2& o, const CVector2& a, const CVector2& b);

} // namespace bf
