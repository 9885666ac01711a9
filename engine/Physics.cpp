#include "engine/Physics.h"

#include "engine/Node.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>

namespace tessera
{

namespace
{

bool BoundsOverlap(const Collider::Bounds& a, const Collider::Bounds& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
           b.min.z <= a.max.z;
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
    return RadiusAt(GetNode().LossyScale());
}

float CylinderCollider::RadiusAt(Vec3 scale) const
{
    return radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
}

Collider::Bounds CylinderCollider::WorldBounds() const
{
    return BoundsAt(WorldCenter(), GetNode().LossyScale());
}

Collider::Bounds CylinderCollider::BoundsAt(Vec3 c, Vec3 scale) const
{
    float r = RadiusAt(scale);
    float h = height * std::fabs(scale.y) * 0.5f;
    return {{c.x - r, c.y - h, c.z - r}, {c.x + r, c.y + h, c.z + r}};
}

std::optional<float> CylinderCollider::Raycast(const Ray& ray) const
{
    Bounds b = WorldBounds();
    Vec3 c = WorldCenter();
    float r = WorldRadius();
    std::optional<float> best;
    auto consider = [&](float t)
    {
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
    return BoundsAt(WorldCenter(), GetNode().LossyScale());
}

Collider::Bounds BoxCollider::BoundsAt(Vec3 c, Vec3 s) const
{
    Vec3 half{std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, std::fabs(size.z * s.z) / 2};
    return {c - half, c + half};
}

std::optional<float> BoxCollider::Raycast(const Ray& ray) const
{
    return RayBox(ray, WorldBounds());
}

struct Physics::Shape
{
    Ref<Collider> collider; // a handle: the shapes outlive a frame in which colliders may go
    std::uint64_t id;       // the collider's, as one integer
    const Node* node;
    bool trigger;
    Collider::Bounds bounds;
    const CylinderCollider* cylinder;
    Vec3 centre;
    float radius;

    bool SameAs(const Shape& other) const
    {
        return id == other.id && trigger == other.trigger && bounds.min == other.bounds.min &&
               bounds.max == other.bounds.max && centre == other.centre && radius == other.radius;
    }
};

namespace
{

// An id as one integer, compared at once.
std::uint64_t Key(ObjectId id)
{
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

} // namespace

Physics::Physics(Scene& scene) : m_scene(scene), m_grid(std::make_unique<Grid>())
{
}

Physics::~Physics() = default;

namespace
{

using Shape = Physics::Shape;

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

namespace
{

using ColliderPair = std::pair<Ref<Collider>, Ref<Collider>>;
using PairPlaces = Physics::PairPlaces;

Shape ShapeOf(Collider& c)
{
    // The node's transform is walked once for the centre and once for the scale, not per figure.
    const CylinderCollider* cylinder = c.AsCylinder();
    const Vec3 centre = c.WorldCenter();
    const Vec3 scale = c.GetNode().LossyScale();
    return {.collider = Ref<Collider>(c),
            .id = Key(c.Id()),
            .node = &c.GetNode(),
            .trigger = c.isTrigger,
            .bounds = c.BoundsAt(centre, scale),
            .cylinder = cylinder,
            .centre = centre,
            .radius = cylinder ? cylinder->RadiusAt(scale) : 0};
}

bool IsShapeOf(const Shape& shape, const Collider& c)
{
    return shape.id == Key(c.Id());
}

std::vector<Shape> LiveShapes(const std::vector<Collider*>& colliders)
{
    std::vector<Shape> shapes;
    shapes.reserve(colliders.size());
    for (Collider* c : colliders)
    {
        if (IsLive(*c))
        {
            shapes.push_back(ShapeOf(*c));
        }
    }
    return shapes;
}

// The triggers bucketed in squares of the ground plane (x and z) as wide as the widest trigger, so that each
// collider is tested only against the triggers near it. Any order-keeping map from position to square finds every
// overlap (two overlapping boxes share a point, and so a square); the squares only decide how few are tested.
class TriggerGrid
{
public:
    TriggerGrid(const std::vector<Shape>& shapes, const std::vector<std::size_t>& triggers)
    {
        Collider::Bounds area = shapes[triggers.front()].bounds;
        float size = 0;
        for (std::size_t t : triggers)
        {
            const Collider::Bounds& b = shapes[t].bounds;
            area.min = {std::min(area.min.x, b.min.x), 0, std::min(area.min.z, b.min.z)};
            area.max = {std::max(area.max.x, b.max.x), 0, std::max(area.max.z, b.max.z)};
            size = std::max({size, b.max.x - b.min.x, b.max.z - b.min.z});
        }
        m_origin = area.min;
        m_size = size;
        m_columns = Squares(area.max.x - area.min.x);
        m_rows = Squares(area.max.z - area.min.z);
        // Each square's triggers lie together in one list: counted first, then placed in trigger order.
        m_starts.assign(static_cast<std::size_t>(m_columns * m_rows) + 1, 0);
        for (std::size_t t : triggers)
        {
            ForEachSquare(CoveredArea(shapes[t].bounds), [&](std::size_t square) { ++m_starts[square + 1]; });
        }
        std::partial_sum(m_starts.begin(), m_starts.end(), m_starts.begin());
        m_triggers.resize(m_starts.back());
        std::vector<std::size_t> next(m_starts.begin(), m_starts.end() - 1);
        for (std::size_t t = 0; t < triggers.size(); ++t)
        {
            ForEachSquare(CoveredArea(shapes[triggers[t]].bounds),
                          [&](std::size_t square) { m_triggers[next[square]++] = t; });
        }
    }

    // The squares a box covers, as columns x0 to x1 and rows z0 to z1.
    struct Area
    {
        int x0 = 0;
        int x1 = -1;
        int z0 = 0;
        int z1 = -1;
        bool operator==(const Area&) const = default;
    };

    // None for a box wholly before the first column or row; boxes past the last ones lie in them.
    Area AreaOf(const Collider::Bounds& b) const
    {
        if (b.max.x < m_origin.x || b.max.z < m_origin.z)
        {
            return {};
        }
        return CoveredArea(b);
    }

    // Calls `near(t)` for every trigger t (its place in the list given to the constructor) that lies in one of the
    // area's squares; a trigger may come more than once.
    template <typename Near> void ForEachNear(const Area& area, Near near) const
    {
        ForEachSquare(area,
                      [&](std::size_t square)
                      {
                          for (std::size_t i = m_starts[square]; i < m_starts[square + 1]; ++i)
                          {
                              near(m_triggers[i]);
                          }
                      });
    }

private:
    static constexpr int kMaxSquares = 64;

    int Squares(float span) const
    {
        float n = std::ceil(span / m_size);
        return n >= 1 && n <= kMaxSquares ? static_cast<int>(n) : (n > kMaxSquares ? kMaxSquares : 1);
    }

    static int Square(float at, int count)
    {
        if (!(at >= 0))
        {
            return 0;
        }
        return at >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(at);
    }

    Area CoveredArea(const Collider::Bounds& b) const
    {
        return {Square((b.min.x - m_origin.x) / m_size, m_columns), Square((b.max.x - m_origin.x) / m_size, m_columns),
                Square((b.min.z - m_origin.z) / m_size, m_rows), Square((b.max.z - m_origin.z) / m_size, m_rows)};
    }

    template <typename Visit> void ForEachSquare(const Area& area, Visit visit) const
    {
        for (int z = area.z0; z <= area.z1; ++z)
        {
            for (int x = area.x0; x <= area.x1; ++x)
            {
                visit(static_cast<std::size_t>(z * m_columns + x));
            }
        }
    }

    Vec3 m_origin;
    float m_size = 1;
    int m_columns = 1;
    int m_rows = 1;
    std::vector<std::size_t> m_starts;   // square s holds m_triggers[m_starts[s]] up to m_starts[s + 1]
    std::vector<std::size_t> m_triggers; // places in the trigger list, square by square
};

constexpr std::size_t kNotTested = std::numeric_limits<std::size_t>::max();

// Whether trigger i touches collider j. Only pairs with a trigger in them report, so two triggers are tested once,
// by the one that comes first.
bool Touches(const std::vector<Shape>& shapes, std::size_t i, std::size_t j)
{
    const Shape& a = shapes[i];
    const Shape& b = shapes[j];
    bool counted = !b.trigger || j > i;
    return counted && a.node != b.node && ShapesOverlap(a, b);
}

// The triggers among those `near` visits that touch collider j, in order, into `touching`; `lastTested` marks the
// triggers tested for j, for a trigger near it in more than one square.
template <typename NearEach>
void FindTouchingOne(const std::vector<Shape>& shapes, const std::vector<std::size_t>& triggers, std::size_t j,
                     NearEach nearEach, std::vector<std::size_t>& lastTested, std::vector<std::size_t>& touching)
{
    touching.clear();
    nearEach(
        [&](std::size_t t)
        {
            if (std::exchange(lastTested[t], j) != j && Touches(shapes, triggers[t], j))
            {
                touching.push_back(t);
            }
        });
    std::sort(touching.begin(), touching.end());
}

// Every trigger against every collider near it: for each collider (its place in `shapes`), the triggers (their
// places in `triggers`) it touches, in order. Returns the triggers' squares, or none without triggers.
std::optional<TriggerGrid> FindTouching(const std::vector<Shape>& shapes, std::vector<std::size_t>& triggers,
                                        std::vector<std::vector<std::size_t>>& touching)
{
    triggers.clear();
    for (std::size_t i = 0; i < shapes.size(); ++i)
    {
        if (shapes[i].trigger)
        {
            triggers.push_back(i);
        }
    }
    touching.assign(shapes.size(), {});
    if (triggers.empty())
    {
        return std::nullopt;
    }
    TriggerGrid grid(shapes, triggers);
    std::vector<std::size_t> lastTested(triggers.size(), kNotTested);
    for (std::size_t j = 0; j < shapes.size(); ++j)
    {
        const TriggerGrid::Area area = grid.AreaOf(shapes[j].bounds);
        FindTouchingOne(
            shapes, triggers, j, [&](const auto& test) { grid.ForEachNear(area, test); }, lastTested, touching[j]);
    }
    return grid;
}

} // namespace

// The squares of triggers that did not move since they were found.
struct Physics::Grid
{
    std::optional<TriggerGrid> squares;
};

namespace
{

using PairChange = Physics::PairChange;

// Calls `differs(x, true)` for each x of `after` that `before` lacks and `differs(x, false)` for each x of `before`
// that `after` lacks, in order: both lists are in order.
template <typename T, typename Differs>
void ForEachDifference(const std::vector<T>& before, const std::vector<T>& after, Differs differs)
{
    std::size_t b = 0;
    std::size_t a = 0;
    while (b < before.size() || a < after.size())
    {
        if (a == after.size() || (b < before.size() && before[b] < after[a]))
        {
            differs(before[b++], false);
        }
        else if (b == before.size() || after[a] < before[b])
        {
            differs(after[a++], true);
        }
        else
        {
            ++b;
            ++a;
        }
    }
}

// The same after only the colliders in `moved` (none a trigger) took new shapes: a trigger that touched one shares
// a square with its old shape, one that touches it now with its new one, and the other pairs touch as they did.
// Adds each pair that began or ended to `changes`, in no particular order.
void RetestMoved(const std::vector<Shape>& shapes, const std::vector<std::size_t>& triggers,
                 std::vector<std::vector<std::size_t>>& touching, const TriggerGrid& grid,
                 const std::vector<Physics::Moved>& moved, std::vector<PairChange>& changes)
{
    std::vector<std::size_t> lastTested(triggers.size(), kNotTested);
    std::vector<std::size_t> now;
    for (const Physics::Moved& m : moved)
    {
        // Most moves stay within the same squares.
        const TriggerGrid::Area was = grid.AreaOf(m.oldBounds);
        const TriggerGrid::Area is = grid.AreaOf(shapes[m.place].bounds);
        const auto nearEither = [&](const auto& test)
        {
            grid.ForEachNear(was, test);
            if (!(is == was))
            {
                grid.ForEachNear(is, test);
            }
        };
        FindTouchingOne(shapes, triggers, m.place, nearEither, lastTested, now);
        std::vector<std::size_t>& before = touching[m.place];
        ForEachDifference(before, now,
                          [&](std::size_t t, bool began) {
                              changes.push_back({{triggers[t], m.place}, began});
                          });
        before.swap(now);
    }
}

// The touching pairs by places, trigger by trigger, each trigger's in the colliders' order.
std::vector<PairPlaces> PlacesOf(const std::vector<std::size_t>& triggers,
                                 const std::vector<std::vector<std::size_t>>& touching)
{
    std::vector<std::size_t> starts(triggers.size() + 1, 0);
    for (const std::vector<std::size_t>& list : touching)
    {
        for (std::size_t t : list)
        {
            ++starts[t + 1];
        }
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<PairPlaces> places(starts.back());
    for (std::size_t j = 0; j < touching.size(); ++j)
    {
        for (std::size_t t : touching[j])
        {
            places[starts[t]++] = {triggers[t], j};
        }
    }
    return places;
}

void Notify(Collider* self, Collider* other, bool enter)
{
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
}

// The pair reports to both of its colliders, while they live.
void NotifyPair(const ColliderPair& pair, bool enter)
{
    if (pair.first && pair.second)
    {
        Notify(pair.first.Get(), pair.second.Get(), enter);
        if (pair.first && pair.second)
        {
            Notify(pair.second.Get(), pair.first.Get(), enter);
        }
    }
}

// Where each collider of `before` is among `now`, or kGone. Colliders keep their order as others come and go, so
// one that is still live stands after every one that stayed before it, and the newcomers are passed over.
constexpr std::size_t kGone = std::numeric_limits<std::size_t>::max();

std::vector<std::size_t> PlacesNow(const std::vector<Shape>& before, const std::vector<Shape>& now)
{
    std::vector<std::size_t> places(before.size(), kGone);
    std::size_t place = 0;
    for (std::size_t was = 0; was < before.size(); ++was)
    {
        const Collider* c = before[was].collider.Get();
        if (c == nullptr || !IsLive(*c))
        {
            continue;
        }
        while (place < now.size() && now[place].id != before[was].id)
        {
            ++place;
        }
        if (place < now.size())
        {
            places[was] = place++;
        }
    }
    return places;
}

} // namespace

// While the same colliders live, only those whose node (or a parent) moved have a new shape.
void Physics::UpdateMovedShapes(std::uint64_t transformsBefore)
{
    for (std::size_t i = 0; i < m_shapes.size(); ++i)
    {
        Shape& shape = m_shapes[i];
        if (!shape.node->MovedSince(transformsBefore))
        {
            continue;
        }
        const Shape now = ShapeOf(*shape.collider);
        if (!now.SameAs(shape))
        {
            m_moved.push_back({i, shape.bounds, shape.trigger || now.trigger});
            shape = now;
        }
    }
}

// Whether the live colliders are those the shapes were found for, in the same order.
bool Physics::SameLiveColliders() const
{
    std::size_t place = 0;
    for (const Collider* c : m_scene.Colliders())
    {
        if (IsLive(*c) && (place == m_shapes.size() || !IsShapeOf(m_shapes[place++], *c)))
        {
            return false;
        }
    }
    return place == m_shapes.size();
}

// Other colliders than before live: those that stay keep their order, so each has a place now (or kGone).
void Physics::FindAfresh(std::vector<Shape> live)
{
    const std::vector<Shape> shapesBefore = std::exchange(m_shapes, std::move(live));
    const std::vector<std::size_t> placeNow = PlacesNow(shapesBefore, m_shapes);
    if (TriggersStayed(shapesBefore, placeNow))
    {
        RetouchCameAndChanged(shapesBefore, placeNow);
    }
    else
    {
        FindAllTouching(shapesBefore, placeNow);
    }
}

// Whether the same triggers live, each with the shape it had, so that their squares still hold.
bool Physics::TriggersStayed(const std::vector<Shape>& shapesBefore, const std::vector<std::size_t>& placeNow) const
{
    if (!m_grid->squares)
    {
        return false;
    }
    const auto stayed = [&](std::size_t place)
    { return placeNow[place] != kGone && m_shapes[placeNow[place]].SameAs(shapesBefore[place]); };
    const auto triggersNow =
        std::count_if(m_shapes.begin(), m_shapes.end(), [](const Shape& shape) { return shape.trigger; });
    return static_cast<std::size_t>(triggersNow) == m_triggers.size() &&
           std::all_of(m_triggers.begin(), m_triggers.end(), stayed);
}

// Only the colliders that came or took a new shape can touch other triggers than before; those that went touch
// none. The ended pairs report first, by the places before, then the new ones, each in the triggers' order.
void Physics::RetouchCameAndChanged(const std::vector<Shape>& shapesBefore, const std::vector<std::size_t>& placeNow)
{
    std::vector<std::vector<std::size_t>> touching(m_shapes.size());
    std::vector<std::size_t> placeBefore(m_shapes.size(), kGone);
    std::vector<PairPlaces> ended; // by trigger and the other's place before
    std::vector<PairPlaces> began; // by trigger and the other's place now
    for (std::size_t place = 0; place < shapesBefore.size(); ++place)
    {
        if (placeNow[place] == kGone)
        {
            for (std::size_t t : m_touching[place])
            {
                ended.emplace_back(t, place);
            }
            continue;
        }
        placeBefore[placeNow[place]] = place;
        touching[placeNow[place]] = std::move(m_touching[place]);
    }
    const std::vector<std::size_t> triggersBefore = std::exchange(m_triggers, {});
    for (std::size_t place : triggersBefore)
    {
        m_triggers.push_back(placeNow[place]);
    }
    const TriggerGrid& grid = *m_grid->squares;
    std::vector<std::size_t> lastTested(m_triggers.size(), kNotTested);
    std::vector<std::size_t> now;
    for (std::size_t j = 0; j < m_shapes.size(); ++j)
    {
        const std::size_t from = placeBefore[j];
        if (from != kGone && m_shapes[j].SameAs(shapesBefore[from]))
        {
            continue;
        }
        const TriggerGrid::Area area = grid.AreaOf(m_shapes[j].bounds);
        FindTouchingOne(
            m_shapes, m_triggers, j, [&](const auto& test) { grid.ForEachNear(area, test); }, lastTested, now);
        ForEachDifference(touching[j], now,
                          [&](std::size_t t, bool begins)
                          { begins ? began.emplace_back(t, j) : ended.emplace_back(t, from); });
        touching[j].swap(now);
    }
    m_touching = std::move(touching);
    std::sort(ended.begin(), ended.end());
    std::sort(began.begin(), began.end());
    for (const auto& [t, other] : ended)
    {
        NotifyPair({shapesBefore[triggersBefore[t]].collider, shapesBefore[other].collider}, false);
    }
    for (const auto& [t, other] : began)
    {
        NotifyPair({m_shapes[m_triggers[t]].collider, m_shapes[other].collider}, true);
    }
}

// Every pair is found again; those of the colliders that stay are compared by their places now, where the pairs
// before keep their order.
void Physics::FindAllTouching(const std::vector<Shape>& shapesBefore, const std::vector<std::size_t>& placeNow)
{
    const std::vector<PairPlaces> before = PlacesOf(m_triggers, m_touching);
    m_grid->squares = FindTouching(m_shapes, m_triggers, m_touching);
    const std::vector<PairPlaces> now = PlacesOf(m_triggers, m_touching);
    std::vector<bool> ended(before.size(), true);
    std::vector<bool> began(now.size(), true);
    std::size_t n = 0;
    for (std::size_t b = 0; b < before.size(); ++b)
    {
        const PairPlaces kept{placeNow[before[b].first], placeNow[before[b].second]};
        if (kept.first == kGone || kept.second == kGone)
        {
            continue;
        }
        while (n < now.size() && now[n] < kept)
        {
            ++n;
        }
        if (n < now.size() && now[n] == kept)
        {
            ended[b] = false;
            began[n] = false;
        }
    }
    for (std::size_t b = 0; b < before.size(); ++b)
    {
        if (ended[b])
        {
            NotifyPair({shapesBefore[before[b].first].collider, shapesBefore[before[b].second].collider}, false);
        }
    }
    for (std::size_t k = 0; k < now.size(); ++k)
    {
        if (began[k])
        {
            NotifyPair({m_shapes[now[k].first].collider, m_shapes[now[k].second].collider}, true);
        }
    }
}

// Among the same colliders only the pairs of those that moved can begin or end.
void Physics::RetouchMoved()
{
    m_changes.clear();
    const bool triggerMoved = std::any_of(m_moved.begin(), m_moved.end(), [](const Moved& m) { return m.trigger; });
    if (triggerMoved)
    {
        const std::vector<PairPlaces> before = PlacesOf(m_triggers, m_touching);
        m_grid->squares = FindTouching(m_shapes, m_triggers, m_touching);
        ForEachDifference(before, PlacesOf(m_triggers, m_touching),
                          [this](const PairPlaces& pair, bool began) {
                              m_changes.push_back({pair, began});
                          });
    }
    else if (m_grid->squares)
    {
        // Without triggers nothing touches.
        RetestMoved(m_shapes, m_triggers, m_touching, *m_grid->squares, m_moved, m_changes);
    }
    // The ended pairs report first, then the new ones, each in the triggers' order.
    std::sort(m_changes.begin(), m_changes.end(),
              [](const PairChange& a, const PairChange& b)
              { return std::tie(a.began, a.places) < std::tie(b.began, b.places); });
    for (const PairChange& change : m_changes)
    {
        NotifyPair({m_shapes[change.places.first].collider, m_shapes[change.places.second].collider}, change.began);
    }
}

void Physics::StepTriggers()
{
    const Scene::ChangeCounts changes = m_scene.Changes();
    if (m_overlapsFoundAt == changes)
    {
        return;
    }
    const bool sameColliders = m_overlapsFoundAt && m_overlapsFoundAt->hierarchy == changes.hierarchy &&
                               m_overlapsFoundAt->components == changes.components &&
                               m_overlapsFoundAt->enabled == changes.enabled;
    // Something switched, came or went, yet often the same colliders live.
    if (!sameColliders && !SameLiveColliders())
    {
        m_overlapsFoundAt = changes;
        FindAfresh(LiveShapes(m_scene.Colliders()));
        return;
    }
    m_moved.clear();
    UpdateMovedShapes(m_overlapsFoundAt ? m_overlapsFoundAt->transforms : 0);
    m_overlapsFoundAt = changes;
    if (!m_moved.empty())
    {
        RetouchMoved();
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
