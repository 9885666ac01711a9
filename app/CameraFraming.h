#pragma once

// Frames the board and the tray for the window's shape. The camera looks down at the client's own steep angle
// through the goal's field of view; its position is chosen so that the far edge of the board and the tray's stacks
// land at fixed heights of the portrait reference canvas (between the top bar and the item buttons), and the
// board never runs off the sides of the canvas. Picking, dragging and the guide hand all use the same camera, so they
// follow.

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Object.h"

#include <vector>

namespace tessera::app
{

// Heights and half width in reference units of the 1080 x 1920 canvas, measured from its centre.
struct FramingGoal
{
    float boardTop = 600;   // far edge of the board
    float trayBase = -318;  // foot of the tray's stacks
    float halfWidth = 495;  // widest the board and tray may be on either side of the centre
    float fieldOfView = 50; // vertical, in degrees
};

// What is framed, in world units: the board's cell centres and the tray's places.
struct FramedContent
{
    std::vector<Vec3> cells;
    std::vector<Vec3> trayPlaces;
    float cellRadius = 1.1f;
};

// The camera position that frames the content on a width x height screen, looking along `eulerDegrees` with the
// vertical field of view `fieldOfView`.
Vec3 FrameContent(const FramedContent& content, Vec3 eulerDegrees, float fieldOfView, int width, int height,
                  const FramingGoal& goal = {});

// Moves the camera there when the screen size or the camera changed since the last call.
class CameraFraming
{
public:
    explicit CameraFraming(FramedContent content, FramingGoal goal = {}) : m_content(std::move(content)), m_goal(goal)
    {
    }

    void Apply(Camera& camera, int width, int height);

private:
    FramedContent m_content;
    FramingGoal m_goal;
    Ref<Camera> m_camera;
    int m_width = 0;
    int m_height = 0;
    Vec3 m_position;
};

} // namespace tessera::app
