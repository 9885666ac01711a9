#pragma once

// The count of every stack's top run, on a small dark badge at the far corner of its top face: a tall stack
// seen from above shows how high it is, and the player sees how far its top colour is from bursting.

#include "app/gfx/Canvas2D.h"
#include "engine/Math.h"

#include <vector>

namespace tessera
{
class Scene;
}

namespace tessera::gfx
{
class Font;
}

namespace tessera::app
{

class StackCounts
{
public:
    struct Badge
    {
        int count = 0;  // tiles of the top colour, counted down from the top
        Vec2 centre;    // screen pixels
        float size = 0; // height of its figures in pixels
    };

    // The badges of the stacks standing in the scene now, farthest first so that nearer ones draw over them.
    static std::vector<Badge> Of(Scene& scene);
    static void Draw(Scene& scene, gfx::Canvas2D& canvas, const gfx::Font& bold);
};

} // namespace tessera::app
