/*
 * Converts between world positions and screen pixels for a perspective camera. The way out goes
 * through the view and projection matrices; the way back undoes the perspective with the field of
 * view and aspect, then inverts the view matrix. Rays and plane hits build on that way back.
 */
#include "engine/Camera.h"

#include "engine/Node.h"
#include "engine/Scene.h"

#include <cmath>
#include <cstring>

namespace tessera
{

float Camera::Aspect() const
{
    const Scene& scene = GetScene();
    // A screen height of 0 counts as 1, which avoids dividing by zero.
    return static_cast<float>(scene.ScreenWidth()) / static_cast<float>(std::max(1, scene.ScreenHeight()));
}

Mat4 Camera::ViewMatrix() const
{
    const Node& node = GetNode();
    const Vec3 position = node.WorldPosition();
    const Vec3 euler = node.LocalEulerAngles();
    // Compared bit for bit: the same placement makes the same matrix, to the last bit.
    const auto same = [](const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; };
    // Comparing bits treats 0 and -0 as different, which costs only a rebuild of the matrix.
    if (!m_view || !same(m_view->position, position) || !same(m_view->eulerDegrees, euler))
    {
        m_view = View{position, euler, Mat4::Trs(position, euler, {1, 1, 1}).Inverse()};
    }
    return m_view->matrix;
}

Mat4 Camera::ProjectionMatrix() const
{
    return Mat4::Perspective(fieldOfView, Aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const
{
    Vec3 view = ViewMatrix().TransformPoint(world);
    Vec4 clip = ProjectionMatrix() * Vec4{view.x, view.y, view.z, 1};
    float w = clip.w != 0 ? clip.w : 1e-6f;
    const Scene& scene = GetScene();
    return {(clip.x / w + 1) * 0.5f * static_cast<float>(scene.ScreenWidth()),
            (clip.y / w + 1) * 0.5f * static_cast<float>(scene.ScreenHeight()), -view.z};
}

Vec2 Camera::WorldToScreen(Vec3 world) const
{
    Vec3 screen = WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const
{
    const Scene& scene = GetScene();
    float ndcX = screen.x / static_cast<float>(scene.ScreenWidth()) * 2 - 1;
    float ndcY = screen.y / static_cast<float>(scene.ScreenHeight()) * 2 - 1;
    float tanHalf = std::tan(fieldOfView * kDegToRad * 0.5f);
    // At depth z the view reaches z * tanHalf above and below its centre: with a 40 degree field
    // and depth 10, about 3.64 units. The camera looks along -z, hence the negated depth.
    Vec3 view{ndcX * screen.z * tanHalf * Aspect(), ndcY * screen.z * tanHalf, -screen.z};
    return ViewMatrix().Inverse().TransformPoint(view);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const
{
    Vec3 origin = GetNode().WorldPosition();
    // Any positive depth gives the same direction once normalized, so 1 will do.
    Vec3 through = ScreenToWorldPoint({screen.x, screen.y, 1});
    return {origin, Normalize(through - origin)};
}

std::optional<Vec3> Camera::ScreenPointOnPlane(Vec2 screen, float height) const
{
    Ray ray = ScreenPointToRay(screen);
    if (std::fabs(ray.direction.y) < 1e-6f)
    {
        return std::nullopt;
    }
    // From height 10 with direction.y -0.5, the plane at 0 is 20 units along the ray. A plane at
    // 12 gives -4, behind the origin, and so no point.
    float distance = (height - ray.origin.y) / ray.direction.y;
    if (distance < 0)
    {
        return std::nullopt;
    }
    return ray.origin + ray.direction * distance;
}

} // namespace tessera
