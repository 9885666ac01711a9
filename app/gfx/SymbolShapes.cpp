#include "app/gfx/SymbolShapes.h"

namespace tessera::gfx
{

namespace
{

using namespace shape;

// The ten tile symbols, sized to fit a unit circle, y up: circle, square, triangle, diamond, star, plus, ring,
// heart, bars and crescent. Chosen to differ in silhouette, not only in detail, so they stay apart at 20 pixels
// and without colour (a hexagon was too close to the circle at that size).
float TileSymbol(int symbol, V2 p)
{
    switch (symbol)
    {
    case 0:
        return SdCircle(p, 0.66f);
    case 1:
        return SdBox(p, {0.7f, 0.7f}, 0.04f);
    case 2:
        return SdTriangle(p, {-0.9f, -0.68f}, {0.9f, -0.68f}, {0.0f, 0.9f}) - 0.04f;
    case 3:
        return SdRhombus(p, {0.68f, 0.98f});
    case 4:
        return SdStar5(p + V2{0.0f, 0.08f}, 1.02f, 0.45f) - 0.02f;
    case 5:
        return SdCross(p, {0.9f, 0.28f}) - 0.04f;
    case 6:
        return std::abs(SdCircle(p, 0.66f)) - 0.2f;
    case 7:
        return SdHeart(p * 0.62f + V2{0.0f, 0.56f}) / 0.62f;
    case 8:
    {
        const V2 q{p.x, p.y - 0.58f * Clamp(std::floor(p.y / 0.58f + 0.5f), -1.0f, 1.0f)};
        return SdBox(q, {0.84f, 0.15f}, 0.07f);
    }
    default:
        return std::max(SdCircle(p, 0.86f), -SdCircle(p - V2{0.42f, 0.3f}, 0.7f));
    }
}

// The padlock of a locked cell: a shackle over a body with a keyhole, larger than a tile's symbol.
float Padlock(V2 p)
{
    const V2 q = p * 0.62f;
    const float body =
        std::max(SdBox(q - V2{0.0f, -0.32f}, {0.66f, 0.46f}, 0.12f), -SdCircle(q - V2{0.0f, -0.3f}, 0.13f));
    return std::min(body, SdArc(q - V2{0.0f, 0.14f}, 1.5707963f, 0.4f, 0.11f)) / 0.62f;
}

} // namespace

shape::V2 SymbolShape(int symbol, shape::V2 p)
{
    return {symbol == kLockSymbol ? Padlock(p) : TileSymbol(symbol, p), 1.0f};
}

} // namespace tessera::gfx
