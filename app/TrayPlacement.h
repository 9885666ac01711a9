#pragma once

// Where the tray stands for the window's shape. A portrait window keeps the scene's row of three in front of the
// board; a landscape window stands the three in a column beside the board, so that the board can take the height
// the row took and the window's width is used. Only places change: the stacks, their dealing and their dragging
// are the game's as ever, and picking goes through the same camera, so drops stay exact.

#include "app/CameraFraming.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <vector>

namespace tessera
{
class Scene;
class TilesHolderSpawner;
} // namespace tessera

namespace tessera::app
{

class TrayPlacement
{
public:
    TrayPlacement(FramedContent portrait) : m_portrait(std::move(portrait)) {}

    static bool IsLandscape(int width, int height) { return width > height; }

    // Moves the tray's spawn points, and the stacks waiting on them, to the places of the window's shape. True
    // when what the camera frames changed since the last call (a new shape, a new landscape size, a new scene).
    bool Apply(Scene& scene, int width, int height);

    // The tray's places now, and what the camera frames for them.
    const std::vector<Vec3>& Places() const { return m_places; }
    FramedContent Content() const;
    FramingGoal Goal(int width, int height) const;

private:
    std::vector<Vec3> ColumnBesideTheBoard() const;

    FramedContent m_portrait;
    std::vector<Vec3> m_places;
    int m_shape = -1; // 0 portrait, 1 landscape
    int m_width = 0;
    int m_height = 0;
    Ref<TilesHolderSpawner> m_spawner;
};

} // namespace tessera::app
