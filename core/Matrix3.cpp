/*
 * Builds, combines and inverts 3x3 float matrices. The builders and Multiply pass nine finished
 * values to Set, while the element-wise operators walk the same floats through Elements. Binary
 * plus and minus copy the left operand and run the compound form on the copy. Inverse fills a
 * matrix with cofactors, then has DivideScalar scale it.
 */
#include "core/Matrix3.h"

#include <cmath>

namespace bf {

namespace {

// The nine elements as an array, row by row (the record is nine packed floats).
float* Elements(CMatrix3& m) { return &m.m00; }
const float* Elements(const CMatrix3& m) { return &m.m00; }

} // namespace

void CMatrix3::Set(float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21,
                   float a22) {
    m00 = a00; m01 = a01; m02 = a02;
    m10 = a10; m11 = a11; m12 = a12;
    m20 = a20; m21 = a21; m22 = a22;
}

void CMatrix3::MakeIdentity() { Set(1, 0, 0, 0, 1, 0, 0, 0, 1); }

void CMatrix3::MakeScale(float sx, float sy) { Set(sx, 0, 0, 0, sy, 0, 0, 0, 1); }

void CMatrix3::MakeTranslation(float tx, float ty) { Set(1, 0, 0, 0, 1, 0, tx, ty, 1); }

// A quarter turn sends (1, 0) to about (0, 1), since that row vector picks out the first row,
// (cos, sin).
CMatrix3 CMatrix3::Rotation(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    CMatrix3 m;
    m.Set(c, s, 0, -s, c, 0, 0, 0, 1);
    return m;
}

CMatrix3 CMatrix3::Multiply(const CMatrix3& o) const {
    CMatrix3 r;
    r.Set(m00 * o.m00 + m01 * o.m10 + m02 * o.m20,
          m00 * o.m01 + m01 * o.m11 + m02 * o.m21,
          m00 * o.m02 + m01 * o.m12 + m02 * o.m22,
          m10 * o.m00 + m11 * o.m10 + m12 * o.m20,
          m10 * o.m01 + m11 * o.m11 + m12 * o.m21,
          m10 * o.m02 + m11 * o.m12 + m12 * o.m22,
          m20 * o.m00 + m21 * o.m10 + m22 * o.m20,
          m20 * o.m01 + m21 * o.m11 + m22 * o.m21,
          m20 * o.m02 + m21 * o.m12 + m22 * o.m22);
    return r;
}

// The product is complete in a separate matrix before the assignment, so other may be this same
// matrix.
void CMatrix3::MultiplyInPlace(const CMatrix3& other) { *this = Multiply(other); }

CMatrix3 CMatrix3::Inverse() const {
    // These first-row minors serve twice: in the determinant, where the middle one is subtracted,
    // and as the adjugate's first column, with the same signs.
    const float c00 = m11 * m22 - m12 * m21;
    const float c01 = m10 * m22 - m12 * m20;
    const float c02 = m10 * m21 - m11 * m20;
    const float det = m00 * c00 - m01 * c01 + m02 * c02;
    CMatrix3 r;
    r.Set(c00, -(m01 * m22 - m02 * m21), m01 * m12 - m02 * m11,
          -c01, m00 * m22 - m02 * m20, -(m00 * m12 - m02 * m10),
          c02, -(m00 * m21 - m01 * m20), m00 * m11 - m01 * m10);
    // For a scale by 2 and 4 the diagonal is 4, 2, 8 and det is 8, giving 0.5, 0.25, 1.
    r.DivideScalar(det);
    return r;
}

CMatrix3 CMatrix3::operator+(const CMatrix3& other) const {
    CMatrix3 r = *this;
    r += other;
    return r;
}

CMatrix3 CMatrix3::operator-(const CMatrix3& other) const {
    CMatrix3 r = *this;
    r -= other;
    return r;
}

CMatrix3& CMatrix3::operator+=(const CMatrix3& other) {
    for (int i = 0; i < 9; ++i) Elements(*this)[i] += Elements(other)[i];
    return *this;
}

CMatrix3& CMatrix3::operator-=(const CMatrix3& other) {
    for (int i = 0; i < 9; ++i) Elements(*this)[i] -= Elements(other)[i];
    return *this;
}

CMatrix3 CMatrix3::operator-() const {
    CMatrix3 r = *this;
    // A zero element becomes -0, which still compares equal to 0.
    r *= -1.0f;
    return r;
}

CMatrix3& CMatrix3::operator*=(float scalar) {
    for (int i = 0; i < 9; ++i) Elements(*this)[i] *= scalar;
    return *this;
}

void CMatrix3::DivideScalar(float scalar) {
    for (int i = 0; i < 9; ++i) Elements(*this)[i] /= scalar;
}

} // namespace bf
