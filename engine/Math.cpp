/*
 * Builds the matrices that place, view and project things, and multiplies, applies and inverts
 * them. The builders start from the identity and overwrite only the entries they need. View and
 * projection follow the OpenGL convention: the camera looks down -z, and visible depth ends up
 * between -1 and 1.
 */
#include "engine/Math.h"

namespace tessera
{

Mat4 Mat4::Translation(Vec3 t)
{
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Scale(Vec3 s)
{
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Mat4 Mat4::RotationEuler(Vec3 degrees)
{
    // Rotation about axis a (0 is x, 1 is y, 2 is z), in the plane of the next two axes in cyclic
    // order. For y, i is 2 and j is 0, so +90 degrees turns +z into +x.
    auto axis = [](int a, float deg)
    {
        Mat4 r;
        float c = std::cos(deg * kDegToRad);
        float s = std::sin(deg * kDegToRad);
        int i = (a + 1) % 3;
        int j = (a + 2) % 3;
        r.At(i, i) = c;
        r.At(i, j) = -s;
        r.At(j, i) = s;
        r.At(j, j) = c;
        return r;
    };
    return axis(1, degrees.y) * axis(0, degrees.x) * axis(2, degrees.z);
}

Mat4 Mat4::Trs(Vec3 t, Vec3 eulerDegrees, Vec3 s)
{
    Mat4 r;
    if (eulerDegrees.x != 0 || eulerDegrees.y != 0 || eulerDegrees.z != 0)
    {
        r = RotationEuler(eulerDegrees);
    }
    // Scaling the columns equals multiplying by a scale matrix on the right: points are scaled,
    // then rotated, then moved, without full matrix products.
    const float scale[3] = {s.x, s.y, s.z};
    for (int col = 0; col < 3; ++col)
    {
        for (int row = 0; row < 3; ++row)
        {
            r.At(row, col) *= scale[col];
        }
    }
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearZ, float farZ)
{
    Mat4 r;
    float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    r.At(0, 0) = f / aspect;
    r.At(1, 1) = f;
    // With near 1 and far 3 these two entries are -2 and -3. The -1 below makes w equal to -z, so
    // z = -1 gives depth (2 - 3) / 1 = -1 and z = -3 gives (6 - 3) / 3 = 1.
    r.At(2, 2) = (farZ + nearZ) / (nearZ - farZ);
    r.At(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
    r.At(3, 2) = -1;
    r.At(3, 3) = 0;
    return r;
}

Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    Mat4 r;
    r.At(0, 0) = 2 / (right - left);
    r.At(1, 1) = 2 / (top - bottom);
    r.At(2, 2) = -2 / (farZ - nearZ);
    r.At(0, 3) = -(right + left) / (right - left);
    r.At(1, 3) = -(top + bottom) / (top - bottom);
    r.At(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return r;
}

Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up)
{
    Vec3 f = Normalize(target - eye);
    // up must not run along the view direction, or this product vanishes and leaves no sideways
    // axis.
    Vec3 s = Normalize(Cross(f, up));
    Vec3 u = Cross(s, f);
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(0, 1) = s.y;
    r.At(0, 2) = s.z;
    r.At(1, 0) = u.x;
    r.At(1, 1) = u.y;
    r.At(1, 2) = u.z;
    r.At(2, 0) = -f.x;
    r.At(2, 1) = -f.y;
    r.At(2, 2) = -f.z;
    r.At(0, 3) = -Dot(s, eye);
    r.At(1, 3) = -Dot(u, eye);
    r.At(2, 3) = Dot(f, eye);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const
{
    Mat4 r;
    for (int row = 0; row < 4; ++row)
    {
        for (int col = 0; col < 4; ++col)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
            {
                sum += At(row, k) * o.At(k, col);
            }
            r.At(row, col) = sum;
        }
    }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const
{
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
            At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
}

Vec3 Mat4::TransformPoint(Vec3 p) const
{
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    // w is dropped, not divided by, so this suits affine matrices and not perspective ones.
    return {r.x, r.y, r.z};
}

Vec3 Mat4::TransformVector(Vec3 v) const
{
    Vec4 r = *this * Vec4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
}

Mat4 Mat4::Inverse() const
{
    // Gauss-Jordan elimination with partial pivoting.
    float a[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            a[r][c] = At(r, c);
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    }
    for (int col = 0; col < 4; ++col)
    {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
        {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
            {
                pivot = r;
            }
        }
        std::swap(a[col], a[pivot]);
        float p = a[col][col];
        // No usable pivot means the matrix is singular, as with a zero scale on one axis; the
        // caller then gets the identity.
        if (p == 0)
        {
            return Identity();
        }
        for (float& v : a[col])
        {
            v /= p;
        }
        // Clears the column above the pivot as well as below it, so the left half ends as the
        // identity and the right half as the inverse, with no back-substitution.
        for (int r = 0; r < 4; ++r)
        {
            if (r == col)
            {
                continue;
            }
            float f = a[r][col];
            for (int c = 0; c < 8; ++c)
            {
                a[r][c] -= f * a[col][c];
            }
        }
    }
    Mat4 inv;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            inv.At(r, c) = a[r][c + 4];
        }
    }
    return inv;
}

} // namespace tessera
