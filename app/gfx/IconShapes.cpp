/*
 * Computes, for a point p of an icon's square, two signed distances: x to the silhouette and y to
 * the detail drawn on it, both negative inside. IconShape picks one function by number; these
 * build their pictures from ShapeMath's primitives, joined with min, cut with max and fattened or
 * rounded by subtracting a margin. Moving, turning or mirroring a part is done to the point
 * instead, so it works in reverse. No state is kept: the result depends on the icon and p alone.
 */
#include "app/gfx/IconShapes.h"

namespace tessera::gfx
{

namespace
{

using namespace shape;

// An icon without details: its detail distance is far outside everywhere.
constexpr float kNoDetail = 1.0f;

V2 IconLock(V2 p)
{
    const float body = SdBox(p - V2{0.0f, -0.3f}, {0.68f, 0.52f}, 0.16f);
    const V2 q = p - V2{0.0f, 0.22f};
    // Above q.y = 0 this is half a ring with its centre line at 0.42, below it two straight legs.
    // At q.y = 0 Length(q) equals |q.x|, so the halves meet without a jump. The legs end at p.y =
    // 0.22 - 0.3 = -0.08, hidden in the body, whose top is at 0.22.
    const float shackle = q.y > 0.0f ? std::abs(Length(q) - 0.42f) - 0.12f
                                     : std::max(std::abs(std::abs(q.x) - 0.42f) - 0.12f, -q.y - 0.3f);
    const float keyhole =
        std::min(SdCircle(p - V2{0.0f, -0.2f}, 0.14f), SdBox(p - V2{0.0f, -0.42f}, {0.055f, 0.17f}, 0.03f));
    return {std::min(body, shackle), keyhole};
}

V2 IconVideoBadge(V2 p)
{
    const float body = SdBox(p - V2{-0.2f, 0.0f}, {0.6f, 0.46f}, 0.16f);
    // The lens's tip at x = 0.28 lies within the body, which reaches to -0.2 + 0.6 = 0.4, so the
    // union has no gap.
    const float lens = SdTriangle(p, {0.28f, 0.0f}, {0.92f, 0.42f}, {0.92f, -0.42f}) - 0.04f;
    const float play = SdTriangle(p, {-0.4f, -0.24f}, {-0.4f, 0.24f}, {-0.02f, 0.0f}) - 0.03f;
    return {std::min(body, lens), play};
}

V2 IconShareBadge(V2 p)
{
    const V2 a{0.46f, 0.56f};
    const V2 b{-0.48f, 0.0f};
    const V2 c{0.46f, -0.56f};
    const float nodes = std::min(std::min(SdCircle(p - a, 0.26f), SdCircle(p - b, 0.26f)), SdCircle(p - c, 0.26f));
    const float links = std::min(SdSegment(p, b, a), SdSegment(p, b, c)) - 0.08f;
    return {std::min(nodes, links), kNoDetail};
}

V2 IconCoin(V2 p)
{
    // abs turns the disc's distance into that of its outline, and 0.05 widens this to a ring from
    // 0.65 to 0.75.
    const float groove = std::abs(SdCircle(p, 0.7f)) - 0.05f;
    const float mark = SdBox(p, {0.1f, 0.34f}, 0.1f);
    return {SdCircle(p, 0.92f), std::min(groove, mark)};
}

// The tip of the index finger is at (-0.02, 0.89): the scene stands the hand on it (kGuideHandFingertip).
V2 IconGuideHand(V2 p)
{
    // Turning the point counterclockwise turns the hand clockwise. The index finger ends at (-0.2,
    // 0.72 + 0.15) in the turned frame, which is (-0.02, 0.89) outside it; changing the angle or
    // that finger moves the tip away from kGuideHandFingertip.
    p = Rotate(p, 0.2f);
    const float palm = SdBox(p - V2{0.1f, -0.45f}, {0.46f, 0.38f}, 0.24f);
    const float index = SdSegment(p, {-0.2f, -0.25f}, {-0.2f, 0.72f}) - 0.15f;
    const float middle = SdSegment(p, {0.1f, -0.2f}, {0.1f, 0.06f}) - 0.145f;
    const float ring = SdSegment(p, {0.37f, -0.24f}, {0.37f, 0.0f}) - 0.135f;
    const float little = SdSegment(p, {0.6f, -0.3f}, {0.6f, -0.1f}) - 0.115f;
    const float thumb = SdSegment(p, {-0.28f, -0.5f}, {-0.62f, -0.18f}) - 0.13f;
    const float hand = std::min(std::min(palm, index), std::min(std::min(middle, ring), std::min(little, thumb)));
    // Creases between the curled fingers make the silhouette read as a hand rather than a blob.
    const float creases = std::min(std::min(SdSegment(p, {-0.045f, -0.12f}, {-0.045f, 0.1f}),
                                            SdSegment(p, {0.235f, -0.2f}, {0.235f, 0.04f})),
                                   SdSegment(p, {0.49f, -0.26f}, {0.49f, -0.04f})) -
                          0.025f;
    return {hand, creases};
}

V2 IconItemRemove(V2 p)
{
    const V2 q = Rotate(p, 0.7854f);
    const float handle = SdBox(q - V2{0.0f, -0.3f}, {0.11f, 0.62f}, 0.08f);
    const float head = SdBox(q - V2{0.0f, 0.46f}, {0.54f, 0.22f}, 0.07f);
    const float bands = SdBox({std::abs(q.x) - 0.3f, q.y - 0.46f}, {0.035f, 0.3f}, 0.0f);
    return {std::min(handle, head), bands};
}

V2 IconItemExchange(V2 p)
{
    const float upper = std::min(SdBox(p - V2{-0.14f, 0.36f}, {0.54f, 0.09f}, 0.04f),
                                 SdTriangle(p, {0.3f, 0.72f}, {0.9f, 0.36f}, {0.3f, 0.0f}) - 0.03f);
    const float lower = std::min(SdBox(p - V2{0.14f, -0.36f}, {0.54f, 0.09f}, 0.04f),
                                 SdTriangle(p, {-0.3f, 0.0f}, {-0.9f, -0.36f}, {-0.3f, -0.72f}) - 0.03f);
    return {std::min(upper, lower), kNoDetail};
}

V2 IconItemRespawn(V2 p)
{
    // An arc open towards the upper right, with an arrow head on one end.
    const V2 q = Rotate(p, -2.356f);
    const float aperture = 2.35f;
    const float arc = SdArc(q, aperture, 0.6f, 0.12f);
    // Angles are taken from +y as in SdArc, hence the sine in x. The tangent is the derivative by
    // angle, so the head points on into the gap the arc leaves.
    const V2 radial{std::sin(aperture), std::cos(aperture)};
    const V2 tangent{std::cos(aperture), -std::sin(aperture)};
    const V2 end = radial * 0.6f;
    const float head = SdTriangle(q, end + radial * 0.3f, end + tangent * 0.36f, end - radial * 0.3f) - 0.02f;
    return {std::min(arc, head), kNoDetail};
}

V2 IconGear(V2 p)
{
    const float sector = 2.0f * kPi / 8.0f;
    const float angle = std::atan2(p.y, p.x);
    // Folds the angle into one sector around zero, so that one tooth stands for eight: 0.9 becomes
    // 0.9 - 0.785 = 0.115. Mod rounds down, so the negative half of atan2's range folds the same
    // way.
    const float local = Mod(angle + 0.5f * sector, sector) - 0.5f * sector;
    const V2 q = Length(p) * V2{std::cos(local), std::sin(local)};
    const float tooth = SdBox(q - V2{0.78f, 0.0f}, {0.17f, 0.15f}, 0.05f);
    return {std::min(SdCircle(p, 0.66f), tooth), SdCircle(p, 0.26f)};
}

V2 IconClose(V2 p)
{
    const float d =
        std::min(SdSegment(p, {-0.58f, -0.58f}, {0.58f, 0.58f}), SdSegment(p, {-0.58f, 0.58f}, {0.58f, -0.58f}));
    return {d - 0.15f, kNoDetail};
}

V2 IconStar(V2 p)
{
    return {SdStar5(p + V2{0.0f, 0.07f}, 0.96f, 0.48f) - 0.03f, kNoDetail};
}

V2 IconTrophy(V2 p)
{
    // In e the bowl is a unit circle. Scaling back by the smaller radius, 0.56, gives the true
    // distance along x and a shorter one along y; the max below then cuts off the upper half.
    const V2 e = (p - V2{0.0f, 0.82f}) / V2{0.56f, 0.76f};
    const float bowl = std::max((Length(e) - 1.0f) * 0.56f, p.y - 0.82f);
    const float handles = std::abs(SdCircle(V2{std::abs(p.x), p.y} - V2{0.56f, 0.52f}, 0.21f)) - 0.07f;
    const float stem = SdBox(p - V2{0.0f, -0.2f}, {0.1f, 0.26f}, 0.02f);
    const float neck = SdBox(p - V2{0.0f, -0.5f}, {0.24f, 0.09f}, 0.04f);
    const float base = SdBox(p - V2{0.0f, -0.74f}, {0.46f, 0.14f}, 0.05f);
    const float cup = std::min(std::min(bowl, handles), std::min(stem, std::min(neck, base)));
    return {cup, SdStar5(p - V2{0.0f, 0.46f}, 0.22f, 0.5f)};
}

V2 IconPlay(V2 p)
{
    return {SdTriangle(p, {-0.42f, -0.72f}, {0.78f, 0.0f}, {-0.42f, 0.72f}) - 0.08f, kNoDetail};
}

} // namespace

shape::V2 IconShape(int icon, shape::V2 p)
{
    // Play leaves the switch, so a number without an enumerator also gets the play triangle.
    switch (static_cast<Icon>(icon))
    {
    case Icon::Lock:
        return IconLock(p);
    case Icon::VideoBadge:
        return IconVideoBadge(p);
    case Icon::ShareBadge:
        return IconShareBadge(p);
    case Icon::Coin:
        return IconCoin(p);
    case Icon::GuideHand:
        return IconGuideHand(p);
    case Icon::ItemRemove:
        return IconItemRemove(p);
    case Icon::ItemExchange:
        return IconItemExchange(p);
    case Icon::ItemRespawn:
        return IconItemRespawn(p);
    case Icon::Gear:
        return IconGear(p);
    case Icon::Close:
        return IconClose(p);
    case Icon::Star:
        return IconStar(p);
    case Icon::Trophy:
        return IconTrophy(p);
    case Icon::Play:
        break;
    }
    return IconPlay(p);
}

} // namespace tessera::gfx
