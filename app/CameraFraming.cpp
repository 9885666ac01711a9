#include "app/CameraFraming.h"

#include "engine/Node.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tessera::app
{

namespace
{

constexpr int kSolverSteps = 24;
constexpr float kTolerance = 0.05f; // reference units
constexpr float kShrinkPivot = 0.25f;
constexpr float kSmallestScale = 0.2f;
constexpr int kBisectionSteps = 16;
// The board is seen from higher up than the scene's camera stands: a tall stack's top then stays near its cell,
// and the middle of a short stack's top, where its symbol and count are, shows past the tall stacks in front.
constexpr float kPitch = -68;

// Where world points land on the reference canvas for one camera position.
class Projection
{
public:
    Projection(Vec3 position, Vec3 euler, float fieldOfView, int width, int height)
        : m_width(static_cast<float>(width)), m_height(static_cast<float>(height)),
          m_scale(ReferenceScale(m_width, m_height))
    {
        Mat4 view = Mat4::Trs(position, euler, {1, 1, 1}).Inverse();
        m_viewProjection = Mat4::Perspective(fieldOfView, m_width / m_height, 0.3f, 200) * view;
    }

    // Nothing when the point is behind the camera.
    std::optional<Vec2> ToReference(Vec3 world) const
    {
        Vec4 clip = m_viewProjection * Vec4{world.x, world.y, world.z, 1};
        if (clip.w <= 1e-4f)
        {
            return std::nullopt;
        }
        float x = (clip.x / clip.w) * 0.5f * m_width;
        float y = (clip.y / clip.w) * 0.5f * m_height;
        return Vec2{x / m_scale, y / m_scale};
    }

private:
    float m_width;
    float m_height;
    float m_scale;
    Mat4 m_viewProjection;
};

struct Anchors
{
    Vec3 farEdge;
    Vec3 trayBase;
    std::vector<Vec3> sides; // the outermost corners left and right, row by row
};

Vec3 Average(const std::vector<Vec3>& points)
{
    Vec3 sum;
    for (Vec3 p : points)
    {
        sum += p;
    }
    return points.empty() ? sum : sum / static_cast<float>(points.size());
}

Anchors AnchorsOf(const FramedContent& content)
{
    Anchors anchors;
    Vec3 centre = Average(content.cells);
    float farZ = centre.z;
    float left = centre.x;
    float right = centre.x;
    for (Vec3 cell : content.cells)
    {
        farZ = std::min(farZ, cell.z - content.cellRadius);
        left = std::min(left, cell.x);
        right = std::max(right, cell.x);
    }
    // Midway between the outermost cells, so that content that is not symmetric is centred too.
    anchors.farEdge = {(left + right) / 2, centre.y, farZ};
    anchors.trayBase = content.trayPlaces.empty() ? Vec3{centre.x, centre.y, centre.z} : Average(content.trayPlaces);
    // A pointy-top hexagon is widest along its flat sides, whose near ends are the closest to the camera.
    float halfWidth = content.cellRadius * 0.8660254f;
    for (const auto* points : {&content.cells, &content.trayPlaces})
    {
        for (Vec3 p : *points)
        {
            anchors.sides.push_back({p.x - halfWidth, p.y, p.z + content.cellRadius * 0.5f});
            anchors.sides.push_back({p.x + halfWidth, p.y, p.z + content.cellRadius * 0.5f});
        }
    }
    return anchors;
}

// How far the far edge and the tray are from their goal heights; nothing if either is behind the camera.
std::optional<std::array<float, 2>> Miss(const Anchors& anchors, Vec3 position, Vec3 euler, float fov, int width,
                                         int height, float top, float base)
{
    Projection projection(position, euler, fov, width, height);
    std::optional<Vec2> far = projection.ToReference(anchors.farEdge);
    std::optional<Vec2> tray = projection.ToReference(anchors.trayBase);
    if (!far || !tray)
    {
        return std::nullopt;
    }
    return std::array<float, 2>{far->y - top, tray->y - base};
}

// Newton's method on the camera's height and depth, with a numerical Jacobian: the two heights on screen
// depend smoothly on both.
std::optional<Vec3> Solve(const Anchors& anchors, Vec3 start, Vec3 euler, float fov, int width, int height, float top,
                          float base)
{
    Vec3 position = start;
    const float h = 1e-2f;
    for (int step = 0; step < kSolverSteps; ++step)
    {
        auto miss = Miss(anchors, position, euler, fov, width, height, top, base);
        if (!miss)
        {
            return std::nullopt;
        }
        if (std::fabs((*miss)[0]) < kTolerance && std::fabs((*miss)[1]) < kTolerance)
        {
            return position;
        }
        auto alongY = Miss(anchors, position + Vec3{0, h, 0}, euler, fov, width, height, top, base);
        auto alongZ = Miss(anchors, position + Vec3{0, 0, h}, euler, fov, width, height, top, base);
        if (!alongY || !alongZ)
        {
            return std::nullopt;
        }
        float a = ((*alongY)[0] - (*miss)[0]) / h;
        float b = ((*alongZ)[0] - (*miss)[0]) / h;
        float c = ((*alongY)[1] - (*miss)[1]) / h;
        float d = ((*alongZ)[1] - (*miss)[1]) / h;
        float determinant = a * d - b * c;
        if (std::fabs(determinant) < 1e-9f)
        {
            return std::nullopt;
        }
        float dy = (-(*miss)[0] * d + (*miss)[1] * b) / determinant;
        float dz = (-(*miss)[1] * a + (*miss)[0] * c) / determinant;
        // Large jumps can swing the content behind the camera; a bounded step converges just the same.
        float length = std::sqrt(dy * dy + dz * dz);
        float limit = 8;
        if (length > limit)
        {
            dy *= limit / length;
            dz *= limit / length;
        }
        position += Vec3{0, dy, dz};
    }
    return position;
}

float WidestSide(const Anchors& anchors, Vec3 position, Vec3 euler, float fov, int width, int height)
{
    Projection projection(position, euler, fov, width, height);
    float widest = 0;
    for (Vec3 side : anchors.sides)
    {
        if (std::optional<Vec2> p = projection.ToReference(side))
        {
            widest = std::max(widest, std::fabs(p->x));
        }
    }
    return widest;
}

} // namespace

Vec3 FrameContent(const FramedContent& content, Vec3 eulerDegrees, float fieldOfView, int width, int height,
                  const FramingGoal& goal)
{
    Anchors anchors = AnchorsOf(content);
    Vec3 middle = (anchors.farEdge + anchors.trayBase) * 0.5f;
    Vec3 backwards = Mat4::RotationEuler(eulerDegrees).TransformVector({0, 0, 1});
    Vec3 position = middle + backwards * 25;
    // The board framed at `scale` of the goal's heights, shrunk about a point near the tray: the tray stays near
    // the controls below it and most of the room given up comes off the top.
    float pivot = goal.trayBase + (goal.boardTop - goal.trayBase) * kShrinkPivot;
    auto frameAt = [&](float scale)
    {
        return Solve(anchors, position, eulerDegrees, fieldOfView, width, height,
                     pivot + (goal.boardTop - pivot) * scale, pivot + (goal.trayBase - pivot) * scale);
    };
    auto fits = [&](Vec3 camera)
    { return WidestSide(anchors, camera, eulerDegrees, fieldOfView, width, height) <= goal.halfWidth; };
    std::optional<Vec3> full = frameAt(1);
    if (!full)
    {
        return position;
    }
    if (fits(*full))
    {
        return *full;
    }
    // Too wide for the canvas at those heights: the largest framing that fits, found by bisection.
    position = *full;
    float low = kSmallestScale;
    float high = 1;
    std::optional<Vec3> best = frameAt(low);
    for (int step = 0; step < kBisectionSteps; ++step)
    {
        float scale = (low + high) / 2;
        std::optional<Vec3> camera = frameAt(scale);
        if (camera && fits(*camera))
        {
            low = scale;
            best = camera;
        }
        else
        {
            high = scale;
        }
    }
    return best.value_or(position);
}

void CameraFraming::Apply(Camera& camera, int width, int height)
{
    Node& node = camera.GetNode();
    Vec3 euler = node.LocalEulerAngles();
    node.SetLocalEulerAngles({kPitch, euler.y, euler.z});
    camera.fieldOfView = m_goal.fieldOfView;
    if (m_camera.Get() != &camera || width != m_width || height != m_height)
    {
        m_camera = Ref<Camera>(camera);
        m_width = width;
        m_height = height;
        m_position = FrameContent(m_content, node.LocalEulerAngles(), camera.fieldOfView, width, height, m_goal);
    }
    node.SetLocalPosition(m_position);
}

} // namespace tessera::app
