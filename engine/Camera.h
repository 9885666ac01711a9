#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace tessera
{

struct Ray
{
    Vec3 origin;
    Vec3 direction;  // unit length
};

// A perspective camera looking along its node's local -z axis. Screen coordinates are pixels with the
// origin bottom-left and y up; a screen point's z is its depth along the view direction.
class Camera final : public Component
{
public:
    float fieldOfView = 40;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 200;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Ray ScreenPointToRay(Vec2 screen) const;
    // The screen point whose world point at the given view depth has this x and z (where a dragged object
    // that follows the pointer at that depth ends up over a spot of the ground).
    Vec2 ScreenPointForWorldXZ(float x, float z, float depth) const;
    float Aspect() const;
};

} // namespace tessera
