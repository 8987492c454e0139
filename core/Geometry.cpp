/*
 * Plain 2D geometry on vectors, points, rectangles and quads, with no state shared between calls.
 * Conversions to integers truncate, and containment in rectangles is half-open. Quads keep their
 * corners in ring order from the top left, and both the containment test and the unit mapping
 * depend on that order. The line and segment tests build on one another: SegmentIntersection uses
 * LineIntersection, and ClosestPointOnSegment uses ProjectPointOnLine. Nearly parallel lines,
 * nearly axis-aligned lines and very short arms are caught with kGeometryTolerance before a
 * division.
 */
#include "core/Geometry.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace bf {

namespace {

// The sign tells on which side of v the vector u lies; parallel vectors give 0. (1,0) with (0,1)
// gives 1.
float Cross(const CVector2& u, const CVector2& v) { return u.x * v.y - u.y * v.x; }

// Enough for comparing distances, without the square root.
float LengthSquared(const CVector2& v) { return v.x * v.x + v.y * v.y; }

// Limits to 0..1; a value that is not a number becomes 0.
float ClampUnit(float value) { return !(value > 0.0f) ? 0.0f : value > 1.0f ? 1.0f : value; }

// value limited to low..high, the bounds swapped first when high < low.
template <typename T>
T ClampOrdered(T value, T low, T high) {
    // With bounds 10 and 0 the range becomes 0..10, so 12 gives 10. A float that is not a number
    // fails both comparisons and comes back unchanged.
    if (high < low) std::swap(low, high);
    return value < low ? low : value > high ? high : value;
}

} // namespace

// --- CVector2 ------------------------------------------------------------------

void CVector2::SetZero() { x = y = 0; }

void CVector2::Set(float px, float py) {
    x = px;
    y = py;
}

void CVector2::Copy(const CVector2& other) { *this = other; }

CVector2 CVector2::FromPoint(const CPoint& point) {
    return CVector2(static_cast<float>(point.x), static_cast<float>(point.y));
}

CVector2 CVector2::Add(const CVector2& o) const { return CVector2(x + o.x, y + o.y); }

CVector2 CVector2::Subtract(const CVector2& o) const { return CVector2(x - o.x, y - o.y); }

CVector2 CVector2::Multiply(float s) const { return CVector2(x * s, y * s); }

CVector2 CVector2::Divide(float s) const { return CVector2(x / s, y / s); }

CVector2 CVector2::Negated() const { return CVector2(-x, -y); }

void CVector2::AddInPlace(const CVector2& o) {
    x += o.x;
    y += o.y;
}

void CVector2::SubtractInPlace(const CVector2& o) {
    x -= o.x;
    y -= o.y;
}

void CVector2::DivideInPlace(float s) {
    x /= s;
    y /= s;
}

float CVector2::Length() const { return std::sqrt(x * x + y * y); }

// Tests each axis alone, with strict limits: an offset of (0.9, 0.9) is near at tolerance 1
// although the distance is about 1.27.
bool CVector2::IsNear(const CVector2& o, float tolerance) const {
    return std::fabs(x - o.x) < tolerance && std::fabs(y - o.y) < tolerance;
}

// The point is a row vector multiplied from the left, so m20 and m21 hold the translation.
CVector2 CVector2::Transform(const CMatrix3& m) const {
    return CVector2(x * m.m00 + y * m.m10 + m.m20, x * m.m01 + y * m.m11 + m.m21);
}

// --- CPoint ----------------------------------------------------------------------

void CPoint::Set(int px, int py) {
    x = px;
    y = py;
}

void CPoint::Copy(const CPoint& other) { *this = other; }

CPoint CPoint::Add(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }

CPoint CPoint::Sub(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }

void CPoint::SubAssign(const CPoint& o) {
    x -= o.x;
    y -= o.y;
}

CPoint& CPoint::operator+=(const CPoint& o) {
    x += o.x;
    y += o.y;
    return *this;
}

// Truncates toward zero, so -1.7 becomes -1. The values must fit in an int, since the cast is
// undefined otherwise.
void CPoint::SetFromVector2(const CVector2& v) {
    x = static_cast<int>(v.x);
    y = static_cast<int>(v.y);
}

// Integer division toward zero: -7 by 2 gives -3. The divisor must not be 0.
CPoint CPoint::DivideInto(int divisor) const { return CPoint(x / divisor, y / divisor); }

float CPoint::Length() const {
    // Squares in 64 bits so that large coordinates do not overflow.
    const int64_t sq = static_cast<int64_t>(x) * x + static_cast<int64_t>(y) * y;
    return static_cast<float>(std::sqrt(static_cast<double>(sq)));
}

// --- rectangles and insets --------------------------------------------------------

void CRect::SetZero() { x = y = width = height = 0; }

CRect CRect::FromRectF(const CRectF& r) {
    CRect out;
    out.SetFromFloats(r.x, r.y, r.width, r.height);
    return out;
}

// Position and size are truncated separately, so the far edge can move by more than one unit: x
// 0.6 and width 1.6 become 0 and 1, an edge at 1 instead of 2.2.
void CRect::SetFromFloats(float px, float py, float w, float h) {
    x = static_cast<int>(px);
    y = static_cast<int>(py);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

void CRect::SetFromFloatOrigin(float px, float py, int w, int h) {
    x = static_cast<int>(px);
    y = static_cast<int>(py);
    width = w;
    height = h;
}

void CRect::SetFromFloatSize(int px, int py, float w, float h) {
    x = px;
    y = py;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

// Near edges are inside and far edges outside, so adjoining rectangles do not share a point. x 10
// with width 5 covers 10 to 14; a zero or negative size contains nothing.
bool CRect::Contains(int px, int py) const {
    // The far edges in 64 bits: x + width may not fit in an int.
    return x <= px && px < static_cast<int64_t>(x) + width && y <= py && py < static_cast<int64_t>(y) + height;
}

void CRectF::Set(float px, float py, float w, float h) {
    x = px;
    y = py;
    width = w;
    height = h;
}

void CRectF::SetZero() { x = y = width = height = 0; }

void CRectF::SetWithIntSize(float px, float py, int w, int h) {
    Set(px, py, static_cast<float>(w), static_cast<float>(h));
}

bool CRectF::Contains(int px, int py) const {
    const float fx = static_cast<float>(px);
    const float fy = static_cast<float>(py);
    return x <= fx && fx < x + width && y <= fy && fy < y + height;
}

// Takes opposite corners in any order: (5,1) and (2,4) give origin (2,1) and size 3 by 3.
CRectF CRectF::FromPoints(const CVector2& a, const CVector2& b) {
    const float minX = std::fmin(a.x, b.x), maxX = std::fmax(a.x, b.x);
    const float minY = std::fmin(a.y, b.y), maxY = std::fmax(a.y, b.y);
    return CRectF(minX, minY, maxX - minX, maxY - minY);
}

// The casts do not clamp: only values from -32768 to 32767 keep their meaning.
CRect16 CRect16::FromRect(const CRect& r) {
    CRect16 out;
    out.x = static_cast<int16_t>(r.x);
    out.y = static_cast<int16_t>(r.y);
    out.width = static_cast<int16_t>(r.width);
    out.height = static_cast<int16_t>(r.height);
    return out;
}

// The size is not held at 0: width 10 with insets of 6 on both sides gives -2, and Contains is
// then false for every point.
CRectF CInsets::Deflate(const CRectF& r) const {
    return CRectF(r.x + left, r.y + top, r.width - (left + right), r.height - (top + bottom));
}

// --- quads -------------------------------------------------------------------------

CQuad CQuad::FromRect(float x, float y, float width, float height) {
    CQuad q;
    q.corners[TopLeft].Set(x, y);
    q.corners[TopRight].Set(x + width, y);
    q.corners[BottomRight].Set(x + width, y + height);
    q.corners[BottomLeft].Set(x, y + height);
    return q;
}

void CQuad::SetFromRectF(const CRectF& r) { *this = FromRect(r.x, r.y, r.width, r.height); }

void CQuad::Assign(const CQuad& other) { *this = other; }

void CQuad::Translate(const CVector2& offset) {
    for (CVector2& c : corners) c.AddInPlace(offset);
}

CQuad CQuad::Translated(const CVector2& offset) const {
    CQuad q = *this;
    q.Translate(offset);
    return q;
}

void CQuad::Transform(const CMatrix3& matrix) {
    for (CVector2& c : corners) c = c.Transform(matrix);
}

CQuad CQuad::Transformed(const CMatrix3& matrix) const {
    CQuad q = *this;
    q.Transform(matrix);
    return q;
}

// Meant for convex quads of either winding, because only the agreement of the signs counts. In a
// 10 by 10 square at the origin the centre gives -50 on each edge and products of 2500. The point
// (15,5) gives -50 and 50 on the right edge, so the product is negative and it is outside.
bool CQuad::Contains(float px, float py) const {
    const CVector2 p(px, py);
    const CVector2* c = corners;
    // The side of p against the edge c2 -> c3 is the reference; p must lie
    // on the same side of the other three edges, clear of the tolerance.
    const float s = Cross(p.Subtract(c[2]), c[3].Subtract(c[2]));
    const int edges[3][2] = {{3, 0}, {0, 1}, {1, 2}};
    for (const auto& e : edges) {
        const CVector2& q = c[e[0]];
        const CVector2& n = c[e[1]];
        if (s * Cross(p.Subtract(q), n.Subtract(q)) < kGeometryTolerance) return false;
    }
    return true;
}

CVector2 QuadPointToUnit(const CQuad& quad, const CVector2& p) {
    // Measured from the top-left corner along the top edge's x extent and the
    // right edge's y extent.
    const CVector2* c = quad.corners;
    // With the top edge from x 10 to 30, a point at x 15 gives 0.25. An edge without extent
    // divides by zero; ClampUnit then turns infinities into 0 or 1 and 0/0 into 0.
    const float u = (p.x - c[0].x) / (c[1].x - c[0].x);
    const float v = (p.y - c[1].y) / (c[2].y - c[1].y);
    return CVector2(ClampUnit(u), ClampUnit(v));
}

// Marks the points at uv.x on the top and bottom edges and at uv.y on the left and right edges,
// then crosses the two connecting lines. In a 20 by 10 rectangle at the origin (0.25, 0.5) joins
// (5,0) to (5,10) and (0,5) to (20,5), which meet at (5,5).
CVector2 QuadUnitToPoint(const CQuad& quad, const CVector2& uv) {
    const CVector2* c = quad.corners;
    const CVector2 top = c[0].Add(c[1].Subtract(c[0]).Multiply(uv.x));
    const CVector2 bottom = c[3].Add(c[2].Subtract(c[3]).Multiply(uv.x));
    const CVector2 left = c[0].Add(c[3].Subtract(c[0]).Multiply(uv.y));
    const CVector2 right = c[1].Add(c[2].Subtract(c[1]).Multiply(uv.y));
    // The fallback for a collapsed quad: LineIntersection leaves out unchanged when the lines are
    // parallel.
    CVector2 out = top;
    LineIntersection(top, bottom, left, right, out);
    return out;
}

// --- numeric helpers -----------------------------------------------------------------

unsigned Clamp(unsigned value, unsigned low, unsigned high) { return ClampOrdered(value, low, high); }

float ClampF(float value, float low, float high) { return ClampOrdered(value, low, high); }

int ClampInt(int value, int bound1, int bound2) { return ClampOrdered(value, bound1, bound2); }

// Returns one of the given pointers, so the result lives only as long as the caller's values.
// Equal values give a.
const float* MinByValue(const float* a, const float* b) { return *b < *a ? b : a; }

const float* MaxByValue(const float* a, const float* b) { return *b > *a ? b : a; }

float Acos(float value) { return std::acos(value); }

// --- geometric tests -------------------------------------------------------------------

CVector2 ProjectPointOnLine(const CVector2& a, const CVector2& b, const CVector2& p) {
    // Vertical and horizontal lines are answered directly, since the general formula divides by
    // the x extent and by the slope.
    if (std::fabs(b.x - a.x) < kGeometryTolerance) return CVector2(a.x, p.y);
    if (std::fabs(b.y - a.y) < kGeometryTolerance) return CVector2(p.x, a.y);
    const float k = (b.y - a.y) / (b.x - a.x);
    const float c = a.y - a.x * k;
    // Meets the line y = c + k * x with the perpendicular through p. For a line from (0,0) to
    // (2,2) and p (2,0), k is 1 and c is 0, so the foot is (1,1).
    const float x = ((p.x / k + p.y) - c) / (k + 1 / k);
    return CVector2(x, c + k * x);
}

CVector2 ClosestPointOnSegment(const CVector2& a, const CVector2& b, const CVector2& p) {
    const CVector2 f = ProjectPointOnLine(a, b, p);
    const float length = b.Subtract(a).Length();
    const float da = a.Subtract(f).Length();
    const float db = b.Subtract(f).Length();
    // The foot lies between the ends only when it is closer to both than they are to each other.
    // On (0,0) to (10,0) with p (13,4) the foot is (13,0), its distances are 13 and 3, and the
    // result is b.
    if (da < length && db < length) return f;
    return da < db ? a : b;
}

bool LineIntersection(const CVector2& a1, const CVector2& a2, const CVector2& b1, const CVector2& b2,
                      CVector2& out) {
    // The cross product of the two directions, near 0 for parallel lines and also for very short
    // ones.
    const float d = (b2.y - b1.y) * (a2.x - a1.x) - (b2.x - b1.x) * (a2.y - a1.y);
    if (std::fabs(d) < kGeometryTolerance) return false;
    // The position along a1 to a2, not limited to 0..1. Lines (0,0)-(10,0) and (4,-5)-(4,5) give
    // 40 / 100 = 0.4, the point (4,0).
    const float ua = ((b2.x - b1.x) * (a1.y - b1.y) - (b2.y - b1.y) * (a1.x - b1.x)) / d;
    out = a1.Add(a2.Subtract(a1).Multiply(ua));
    return true;
}

// Assumes p already lies on the line through a and b. The strict comparisons leave out the ends:
// at p = a the distance to b equals the length.
bool IsWithinSegment(const CVector2& p, const CVector2& a, const CVector2& b) {
    const float ab = LengthSquared(b.Subtract(a));
    return LengthSquared(a.Subtract(p)) < ab && LengthSquared(b.Subtract(p)) < ab;
}

// The point may be written even when the result is false, if the lines cross outside the segments.
bool SegmentIntersection(const CVector2& a1, const CVector2& a2, const CVector2& b1, const CVector2& b2,
                         CVector2& out) {
    return LineIntersection(a1, a2, b1, b2, out) && IsWithinSegment(out, a1, a2) && IsWithinSegment(out, b1, b2);
}

// Both end points come before the control points. The weights sum to 1; at t 0.5 they are 1/8,
// 3/8, 3/8 and 1/8.
CVector2 CubicBezierPoint(const CVector2& s, const CVector2& e, const CVector2& c1, const CVector2& c2, float t) {
    const float u = 1 - t;
    const float ws = u * u * u, w1 = 3 * t * u * u, w2 = 3 * t * t * u, we = t * t * t;
    return CVector2(ws * s.x + w1 * c1.x + w2 * c2.x + we * e.x, ws * s.y + w1 * c1.y + w2 * c2.y + we * e.y);
}

std::pair<bool, float> AngleBetween(const CVector2& o, const CVector2& a, const CVector2& b) {
    std::pair<bool, float> result(false, 0.0f);
    const CVector2 oa = a.Subtract(o);
    const CVector2 ob = b.Subtract(o);
    const float la = oa.Length();
    const float lb = ob.Length();
    const float lab = b.Subtract(a).Length();
    // The lengths are divisors below; an arm that is too short returns false with angle 0.
    if (la < kGeometryTolerance || lb < kGeometryTolerance) return result;
    // The law of cosines gives the angle without a sign. Rounding can push the ratio just past 1
    // or -1, where Acos would return not-a-number, hence the clamp.
    const float angle = Acos(ClampF((la * la + lb * lb - lab * lab) / (2 * la * lb), -1, 1));
    const float dPlus = oa.Transform(CMatrix3::Rotation(angle)).Subtract(ob).Length();
    const float dMinus = oa.Transform(CMatrix3::Rotation(-angle)).Subtract(ob).Length();
    result.first = true;
    // The sign is opposite to the rotation that carries oa toward ob: if Rotation(angle) lands
    // nearer, the result is -angle. A tie keeps the positive angle.
    result.second = dMinus > dPlus ? -angle : angle;
    return result;
}

} // namespace bf
