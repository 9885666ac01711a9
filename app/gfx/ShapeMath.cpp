/*
 * Implements the signed distance primitives as pure functions of a point. Most first use the
 * shape's symmetry to fold the point into one half or quadrant, then measure to the nearest edge
 * there and take the sign from the side of that edge. SdSegment is the exception: a bare line has
 * no inside, so callers subtract a thickness.
 */
#include "app/gfx/ShapeMath.h"

namespace tessera::gfx::shape
{

float SdCircle(V2 p, float r)
{
    return Length(p) - r;
}

float SdBox(V2 p, V2 halfSize, float r)
{
    // The rounding is taken out of halfSize first and added back at the end, so halfSize is the
    // outer size whatever r is.
    const V2 q = Abs(p) - halfSize + r;
    return Length(Max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SdSegment(V2 p, V2 a, V2 b)
{
    const V2 pa = p - a;
    const V2 ba = b - a;
    // The ends must differ, as equal ones divide zero by zero.
    const float h = Clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h);
}

float SdTriangle(V2 p, V2 p0, V2 p1, V2 p2)
{
    const V2 e0 = p1 - p0;
    const V2 e1 = p2 - p1;
    const V2 e2 = p0 - p2;
    const V2 v0 = p - p0;
    const V2 v1 = p - p1;
    const V2 v2 = p - p2;
    const V2 pq0 = v0 - e0 * Clamp(Dot(v0, e0) / Dot(e0, e0), 0.0f, 1.0f);
    const V2 pq1 = v1 - e1 * Clamp(Dot(v1, e1) / Dot(e1, e1), 0.0f, 1.0f);
    const V2 pq2 = v2 - e2 * Clamp(Dot(v2, e2) / Dot(e2, e2), 0.0f, 1.0f);
    // The winding's sign makes both corner orders give the same result.
    const float s = Sign(e0.x * e2.y - e0.y * e2.x);
    const V2 d =
        Min(Min(V2{Dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)}, V2{Dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x)}),
            V2{Dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)});
    return -std::sqrt(d.x) * Sign(d.y);
}

float SdRhombus(V2 p, V2 b)
{
    p = Abs(p);
    const V2 q = b - 2.0f * p;
    const float h = Clamp((q.x * b.x - q.y * b.y) / Dot(b, b), -1.0f, 1.0f);
    const float d = Length(p - 0.5f * b * V2{1.0f - h, 1.0f + h});
    return d * Sign(p.x * b.y + p.y * b.x - b.x * b.y);
}

float SdStar5(V2 p, float r, float rf)
{
    const V2 k1{0.809016994f, -0.587785252f};
    const V2 k2{-k1.x, k1.y};
    p.x = std::abs(p.x);
    // Two reflections fold the five points onto the one at the top, so a single edge is measured.
    p -= 2.0f * std::max(Dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(Dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    const V2 ba = rf * V2{-k1.y, k1.x} - V2{0.0f, 1.0f};
    const float h = Clamp(Dot(p, ba) / Dot(ba, ba), 0.0f, r);
    return Length(p - ba * h) * Sign(p.y * ba.x - p.x * ba.y);
}

float SdHeart(V2 p)
{
    p.x = std::abs(p.x);
    if (p.y + p.x > 1.0f)
    {
        return Length(p - V2{0.25f, 0.75f}) - 0.35355339f;
    }
    const V2 a = p - V2{0.0f, 1.0f};
    const V2 b = p - 0.5f * std::max(p.x + p.y, 0.0f);
    return std::sqrt(std::min(Dot(a, a), Dot(b, b))) * Sign(p.x - p.y);
}

float SdCross(V2 p, V2 b)
{
    p = Abs(p);
    if (p.y > p.x)
    {
        p = {p.y, p.x};
    }
    const V2 q = p - b;
    const float k = std::max(q.y, q.x);
    const V2 w = k > 0.0f ? q : V2{b.y - p.x, -k};
    return Sign(k) * Length(Max(w, 0.0f));
}

float SdArc(V2 p, float aperture, float ra, float rb)
{
    const V2 sc{std::sin(aperture), std::cos(aperture)};
    p.x = std::abs(p.x);
    // Past the aperture the nearest part is the end's centre, which gives the arc round caps.
    return (sc.y * p.x > sc.x * p.y ? Length(p - sc * ra) : std::abs(Length(p) - ra)) - rb;
}

V2 Rotate(V2 p, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

} // namespace tessera::gfx::shape
