#pragma once

// Lays the interface's two bars of buttons along the window's edges. The interface is drawn on a portrait
// reference canvas fitted whole into the window; a window taller than the canvas would leave bands of backdrop
// above the top bar and below the item buttons, and a wider one would squeeze the top bar into a column in its
// middle. So the top bar is pinned to the window's top and the item buttons to its bottom, and the top bar's
// two ends (the buttons left and right of its middle) are spread to the window's sides, each keeping the margin
// it has on the canvas.

#include "engine/Math.h"
#include "engine/Object.h"

#include <vector>

namespace tessera
{
class Node;
class Scene;
} // namespace tessera

namespace tessera::app
{

class EdgeLayout
{
public:
    // Places the bars of the scene for a width x height window; a scene built anew is laid out from scratch.
    void Apply(Scene& scene, int width, int height);

private:
    struct Placed
    {
        Ref<Node> node;
        Vec3 home; // its place on the reference canvas
    };

    void Remember(Scene& scene);

    Ref<Node> m_topBar;
    std::vector<Placed> m_placed; // the two bars, then the top bar's children
};

} // namespace tessera::app
