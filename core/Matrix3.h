#pragma once
// Affine 2-D transform as a 3x3 matrix for row vectors: a point (x, y)
// becomes (x m00 + y m10 + m20, x m01 + y m11 + m21), so the translation
// lives in m20, m21 and A.Multiply(B) applies A first, then B.
#include <type_traits>

namespace bf {

struct CMatrix3 {
    float m00 = 1, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 1, m12 = 0;
    float m20 = 0, m21 = 0, m22 = 1;

    // All nine elements, row by row.
    void Set(float a00, float a01, float a02, float a10, float a11, float a12, float a20, float a21,
             float a22);
    void MakeIdentity();
    void MakeScale(float sx, float sy);
    void MakeTranslation(float tx, float ty);
    // Rotation by an angle in radians: (cos, sin, 0, -sin, cos, 0, 0, 0, 1).
    static CMatrix3 Rotation(float angle);

    // this x other.
    CMatrix3 Multiply(const CMatrix3& other) const;
    // this = this x other.
    void MultiplyInPlace(const CMatrix3& other);
    // Adjugate divided by the determinant. A singular matrix is not detected:
    // its inverse has non-finite elements.
    CMatrix3 Inverse() const;

    // Element-wise arithmetic.
    CMatrix3 operator+(const CMatrix3& other) const;
    CMatrix3 operator-(const CMatrix3& other) const;
    CMatrix3& operator+=(const CMatrix3& other);
    CMatrix3& operator-=(const CMatrix3& other);
    CMatrix3 operator-() const;
    CMatrix3& operator*=(float scalar);
    void DivideScalar(float scalar);
};

static_assert(sizeof(CMatrix3) == 36, "CMatrix3 is nine packed floats");
static_assert(std::is_trivially_copyable<CMatrix3>::value, "CMatrix3 is a plain record");

} // namespace bf
