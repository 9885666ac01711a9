#include "engine/Physics.h"

#include "engine/Node.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessera
{

namespace
{

bool BoundsOverlap(const Collider::Bounds& a, const Collider::Bounds& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

std::optional<float> RayBox(const Ray& ray, const Collider::Bounds& b)
{
    float tMin = 0;
    float tMax = std::numeric_limits<float>::max();
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {b.min.x, b.min.y, b.min.z};
    const float hi[3] = {b.max.x, b.max.y, b.max.z};
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(d[i]) < 1e-8f)
        {
            if (o[i] < lo[i] || o[i] > hi[i])
            {
                return std::nullopt;
            }
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i];
        float t2 = (hi[i] - o[i]) / d[i];
        tMin = std::max(tMin, std::min(t1, t2));
        tMax = std::min(tMax, std::max(t1, t2));
        if (tMin > tMax)
        {
            return std::nullopt;
        }
    }
    return tMin;
}

bool IsLive(const Collider& c)
{
    return c.IsActiveAndEnabled();
}

} // namespace

Vec3 Collider::WorldCenter() const
{
    return GetNode().TransformPoint(center);
}

float CylinderCollider::WorldRadius() const
{
    Vec3 s = GetNode().LossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.z));
}

Collider::Bounds CylinderCollider::WorldBounds() const
{
    Vec3 c = WorldCenter();
    float r = WorldRadius();
    float h = height * std::fabs(GetNode().LossyScale().y) * 0.5f;
    return {{c.x - r, c.y - h, c.z - r}, {c.x + r, c.y + h, c.z + r}};
}

std::optional<float> CylinderCollider::Raycast(const Ray& ray) const
{
    Bounds b = WorldBounds();
    Vec3 c = WorldCenter();
    float r = WorldRadius();
    std::optional<float> best;
    auto consider = [&](float t) {
        if (t >= 0 && (!best || t < *best))
        {
            best = t;
        }
    };
    // Side wall.
    float a = ray.direction.x * ray.direction.x + ray.direction.z * ray.direction.z;
    float ox = ray.origin.x - c.x;
    float oz = ray.origin.z - c.z;
    if (a > 1e-12f)
    {
        float bq = 2 * (ox * ray.direction.x + oz * ray.direction.z);
        float cq = ox * ox + oz * oz - r * r;
        float disc = bq * bq - 4 * a * cq;
        if (disc >= 0)
        {
            float sq = std::sqrt(disc);
            for (float t : {(-bq - sq) / (2 * a), (-bq + sq) / (2 * a)})
            {
                float y = ray.origin.y + ray.direction.y * t;
                if (y >= b.min.y && y <= b.max.y)
                {
                    consider(t);
                }
            }
        }
    }
    // Caps.
    if (std::fabs(ray.direction.y) > 1e-12f)
    {
        for (float y : {b.min.y, b.max.y})
        {
            float t = (y - ray.origin.y) / ray.direction.y;
            float px = ray.origin.x + ray.direction.x * t - c.x;
            float pz = ray.origin.z + ray.direction.z * t - c.z;
            if (px * px + pz * pz <= r * r)
            {
                consider(t);
            }
        }
    }
    return best;
}

Collider::Bounds BoxCollider::WorldBounds() const
{
    Vec3 c = WorldCenter();
    Vec3 s = GetNode().LossyScale();
    Vec3 half{std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, std::fabs(size.z * s.z) / 2};
    return {c - half, c + half};
}

std::optional<float> BoxCollider::Raycast(const Ray& ray) const
{
    return RayBox(ray, WorldBounds());
}

namespace
{

// A collider's world shape, computed once per frame for all the pair tests.
struct Shape
{
    Collider* collider;
    Collider::Bounds bounds;
    const CylinderCollider* cylinder;
    Vec3 centre;
    float radius;
};

bool ShapesOverlap(const Shape& a, const Shape& b)
{
    if (!BoundsOverlap(a.bounds, b.bounds))
    {
        return false;
    }
    if (a.cylinder && b.cylinder)
    {
        float dx = a.centre.x - b.centre.x;
        float dz = a.centre.z - b.centre.z;
        float reach = a.radius + b.radius;
        return dx * dx + dz * dz < reach * reach;
    }
    const Shape& circle = a.cylinder ? a : b;
    const Shape& box = a.cylinder ? b : a;
    if (!circle.cylinder)
    {
        return true;
    }
    float nx = std::clamp(circle.centre.x, box.bounds.min.x, box.bounds.max.x);
    float nz = std::clamp(circle.centre.z, box.bounds.min.z, box.bounds.max.z);
    float dx = circle.centre.x - nx;
    float dz = circle.centre.z - nz;
    return dx * dx + dz * dz < circle.radius * circle.radius;
}

} // namespace

void Physics::StepTriggers()
{
    std::vector<Shape> shapes;
    for (Collider* c : m_scene.Colliders())
    {
        if (IsLive(*c))
        {
            auto* cylinder = dynamic_cast<const CylinderCollider*>(c);
            shapes.push_back({c, c->WorldBounds(), cylinder, c->WorldCenter(), cylinder ? cylinder->WorldRadius() : 0});
        }
    }

    // Only pairs with a trigger in them report, so each trigger is tested against every other collider once.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> now;
    for (std::size_t i = 0; i < shapes.size(); ++i)
    {
        const Shape& a = shapes[i];
        if (!a.collider->isTrigger)
        {
            continue;
        }
        for (std::size_t j = 0; j < shapes.size(); ++j)
        {
            const Shape& b = shapes[j];
            bool counted = !b.collider->isTrigger || j > i;
            if (counted && &a.collider->GetNode() != &b.collider->GetNode() && ShapesOverlap(a, b))
            {
                now.emplace_back(a.collider, b.collider);
            }
        }
    }

    // Tiles stacked in one place overlap pairwise, so the lists run to thousands of pairs: look them up sorted.
    auto sortedIds = [](const std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& list) {
        std::vector<std::pair<ObjectId, ObjectId>> ids;
        ids.reserve(list.size());
        for (const auto& [a, b] : list)
        {
            ids.emplace_back(a.Id(), b.Id());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    auto contains = [](const std::vector<std::pair<ObjectId, ObjectId>>& ids, const auto& pair) {
        return std::binary_search(ids.begin(), ids.end(), std::pair(pair.first.Id(), pair.second.Id()));
    };
    auto notify = [](Collider* self, Collider* other, bool enter) {
        for (TriggerHandler* handler : self->GetNode().GetComponents<TriggerHandler>())
        {
            if (enter)
            {
                handler->OnTriggerEnter(*other);
            }
            else
            {
                handler->OnTriggerExit(*other);
            }
        }
    };

    auto previous = std::move(m_overlaps);
    m_overlaps = now;
    const auto nowIds = sortedIds(now);
    const auto previousIds = sortedIds(previous);
    for (auto& pair : previous)
    {
        if (pair.first && pair.second && !contains(nowIds, pair))
        {
            notify(pair.first.Get(), pair.second.Get(), false);
            if (pair.first && pair.second)
            {
                notify(pair.second.Get(), pair.first.Get(), false);
            }
        }
    }
    for (auto& pair : now)
    {
        if (pair.first && pair.second && !contains(previousIds, pair))
        {
            notify(pair.first.Get(), pair.second.Get(), true);
            if (pair.first && pair.second)
            {
                notify(pair.second.Get(), pair.first.Get(), true);
            }
        }
    }
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray) const
{
    std::vector<RaycastHit> hits;
    for (Collider* c : m_scene.Colliders())
    {
        if (!IsLive(*c))
        {
            continue;
        }
        if (auto t = c->Raycast(ray))
        {
            hits.push_back({c, *t, ray.origin + ray.direction * *t});
        }
    }
    return hits;
}

Collider* Physics::PickSolid(Vec2 screen) const
{
    Camera* camera = m_scene.MainCamera();
    if (!camera)
    {
        return nullptr;
    }
    Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const RaycastHit& hit : RaycastAll(camera->ScreenPointToRay(screen)))
    {
        if (!hit.collider->isTrigger && hit.distance < bestDistance)
        {
            best = hit.collider;
            bestDistance = hit.distance;
        }
    }
    return best;
}

} // namespace tessera
