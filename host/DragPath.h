#pragma once

#include "engine/Math.h"

#include <vector>

namespace tessera
{

class Camera;

// A player's drag of a stack onto a cell, as the screen points a finger passes: the press on the stack, then
// points along the board to the cell, the last one over the cell, where the finger lifts. A dragged stack hangs
// over the point of the board under the pointer, so the path runs along the board, not across the screen.
// Without a count, the points are a finger's step apart: a fast flick can leave the stack in two cells'
// triggers at once.
std::vector<Vec2> DragPath(const Camera& camera, Vec3 from, Vec3 to);
std::vector<Vec2> DragPath(const Camera& camera, Vec3 from, Vec3 to, int steps);

// A flick: the press on the stack, then a straight line on screen to the cell at a steady speed, one point a
// frame, the last one over the cell.
std::vector<Vec2> FlickPath(const Camera& camera, Vec3 from, Vec3 to, float pixelsPerSecond, float frameSeconds);

} // namespace tessera
