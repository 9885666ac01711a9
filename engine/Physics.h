#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Scene.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tessera
{

class Scene;
class CylinderCollider;

// A collider in world space. Triggers report overlaps; solid colliders take pointer presses.
class Collider : public Component
{
public:
    bool isTrigger = false;
    Vec3 center; // local offset of the shape's centre

    struct Bounds
    {
        Vec3 min;
        Vec3 max;
    };
    virtual Bounds WorldBounds() const = 0;
    // The same for a world centre and scale already known (WorldCenter() and the node's LossyScale()).
    virtual Bounds BoundsAt(Vec3 worldCentre, Vec3 lossyScale) const = 0;
    // Distance along the ray to the first hit, if any.
    virtual std::optional<float> Raycast(const Ray& ray) const = 0;
    Vec3 WorldCenter() const;
    // Asked of every collider each frame, where a dynamic_cast would cost more than the overlap tests.
    virtual const CylinderCollider* AsCylinder() const { return nullptr; }
};

// A vertical cylinder (the board's hexagonal cells and stacks are round enough for it).
class CylinderCollider final : public Collider
{
public:
    float radius = 0.5f;
    float height = 1;

    Bounds WorldBounds() const override;
    Bounds BoundsAt(Vec3 worldCentre, Vec3 lossyScale) const override;
    std::optional<float> Raycast(const Ray& ray) const override;
    float WorldRadius() const;
    float RadiusAt(Vec3 lossyScale) const;
    const CylinderCollider* AsCylinder() const override { return this; }
};

class BoxCollider final : public Collider
{
public:
    Vec3 size{1, 1, 1};

    Bounds WorldBounds() const override;
    Bounds BoundsAt(Vec3 worldCentre, Vec3 lossyScale) const override;
    std::optional<float> Raycast(const Ray& ray) const override;
};

struct RaycastHit
{
    Collider* collider = nullptr;
    float distance = 0;
    Vec3 point;
};

// Trigger events once per frame and ray casts against every active, enabled collider.
class Physics
{
public:
    explicit Physics(Scene& scene);
    ~Physics();

    void StepTriggers();
    // Every hit, triggers included, in the colliders' creation order (not sorted by distance).
    std::vector<RaycastHit> RaycastAll(const Ray& ray) const;
    // The nearest solid collider under a screen point.
    Collider* PickSolid(Vec2 screen) const;

    // A collider's world shape, computed once per frame for all the pair tests.
    struct Shape;
    // A touching pair by the places of its trigger and its other collider among the live colliders.
    using PairPlaces = std::pair<std::size_t, std::size_t>;
    // A collider that took a new shape this frame: its place among the live colliders, where it was, and whether it
    // was or is a trigger.
    struct Moved
    {
        std::size_t place;
        Collider::Bounds oldBounds;
        bool trigger;
    };
    // A pair that began or ended touching this frame.
    struct PairChange
    {
        PairPlaces places;
        bool began;
    };

private:
    struct Grid;
    void UpdateMovedShapes(std::uint64_t transformsBefore);
    bool SameLiveColliders() const;
    void FindAfresh(std::vector<Shape> live);
    bool TriggersStayed(const std::vector<Shape>& shapesBefore, const std::vector<std::size_t>& placeNow) const;
    void RetouchCameAndChanged(const std::vector<Shape>& shapesBefore, const std::vector<std::size_t>& placeNow);
    void FindAllTouching(const std::vector<Shape>& shapesBefore, const std::vector<std::size_t>& placeNow);
    void RetouchMoved();

    Scene& m_scene;
    // The scene as the overlaps were found in it: while nothing has moved or changed, they still hold. (A
    // collider's own shape is set when it is built.)
    std::optional<Scene::ChangeCounts> m_overlapsFoundAt;
    // The live colliders' shapes the overlaps were found from, the triggers' places among them, and for each collider
    // the triggers it touches (their places in m_triggers), in order: these are the overlaps.
    std::vector<Shape> m_shapes;
    std::vector<std::size_t> m_triggers;
    std::vector<std::vector<std::size_t>> m_touching;
    std::unique_ptr<Grid> m_grid; // the triggers of m_shapes by square
    // This frame's, kept between frames only for their room.
    std::vector<Moved> m_moved;
    std::vector<PairChange> m_changes;
};

} // namespace tessera
