#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <optional>

namespace tessera
{

struct Ray
{
    Vec3 origin;
    Vec3 direction; // unit length
};

// A perspective camera looking along its node's local -z axis. Screen coordinates are pixels with the
// origin bottom-left and y up; a screen point's z is its depth along the view direction.
class Camera final : public Component
{
public:
    float fieldOfView = 40; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 200;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Where a world point shows on the screen, in pixels, without its depth: where a player points at it.
    Vec2 WorldToScreen(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Ray ScreenPointToRay(Vec2 screen) const;
    // Where the ray through a screen point meets the horizontal plane at `height`; nothing when the ray runs
    // parallel to the plane or away from it.
    std::optional<Vec3> ScreenPointOnPlane(Vec2 screen, float height) const;
    float Aspect() const;

private:
    // The view matrix of the placement it was made for: interfaces that follow the board ask for it many times a
    // frame, while the camera stands still.
    struct View
    {
        Vec3 position;
        Vec3 eulerDegrees;
        Mat4 matrix;
    };
    mutable std::optional<View> m_view;
};

} // namespace tessera
