/*
 * Samples a straight drag between two world points as screen points, and feeds single finger steps
 * to the input. Both path functions put the press point first and the release point last.
 */
#include "host/DragPath.h"

#include "engine/Camera.h"
#include "engine/Input.h"

#include <algorithm>
#include <cmath>

namespace tessera
{

std::vector<Vec2> DragPath(const Camera& camera, Vec3 from, Vec3 to, int steps)
{
    // With `steps` at 0 the path is this press point alone, and the division below is never
    // reached.
    std::vector<Vec2> path{camera.WorldToScreen(from)};
    for (int i = 1; i <= steps; ++i)
    {
        path.push_back(camera.WorldToScreen(Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps))));
    }
    return path;
}

std::vector<Vec2> FlickPath(const Camera& camera, Vec3 from, Vec3 to, float pixelsPerSecond, float frameSeconds)
{
    const Vec2 start = camera.WorldToScreen(from);
    const Vec2 end = camera.WorldToScreen(to);
    const float length = std::hypot(end.x - start.x, end.y - start.y);
    // Rounded up, so no step outruns the speed: 90 pixels at 1000 pixels a second and 0.02 seconds
    // a frame is 4.5 frames, hence 5 steps of 18 pixels. At least one step keeps a release point
    // when both ends share a pixel.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (pixelsPerSecond * frameSeconds))));
    std::vector<Vec2> path{start};
    for (int i = 1; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        path.push_back({Lerp(start.x, end.x, t), Lerp(start.y, end.y, t)});
    }
    return path;
}

void Play(Input& input, const PointerStep& step)
{
    switch (step.kind)
    {
    case PointerStep::Kind::Down:
        input.PointerDown(step.at);
        break;
    case PointerStep::Kind::Move:
        input.PointerMove(step.at);
        break;
    case PointerStep::Kind::Up:
        input.PointerUp(step.at);
        break;
    case PointerStep::Kind::Wait:
        break;
    }
}

} // namespace tessera
