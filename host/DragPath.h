#pragma once

#include "engine/Math.h"

#include <vector>

namespace tessera
{

class Camera;
class Input;

// How fast a player's drag crosses the screen, in screen heights a second: a little over 2000 pixels a second
// on a 1280-pixel-high screen, a quick but ordinary flick from the tray to the board.
inline constexpr float kPlayerDragScreensPerSecond = 1.6f;

// A player's drag of a stack onto a cell, as the screen points a finger passes: the press on the stack, then
// `steps` points along the board to the cell, the last one over the cell, where the finger lifts. A dragged
// stack hangs over the point of the board under the pointer, so the path runs along the board.
std::vector<Vec2> DragPath(const Camera& camera, Vec3 from, Vec3 to, int steps);

// A flick: the press on the stack, then a straight line on screen to the cell at a steady speed, one point a
// frame, the last one over the cell.
std::vector<Vec2> FlickPath(const Camera& camera, Vec3 from, Vec3 to, float pixelsPerSecond, float frameSeconds);

// One step of a finger played into the scene's input, a frame at a time; a wait holds the finger still.
struct PointerStep
{
    enum class Kind
    {
        Down,
        Move,
        Up,
        Wait,
    } kind;
    Vec2 at;
};

void Play(Input& input, const PointerStep& step);

} // namespace tessera
