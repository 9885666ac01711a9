#include "app/StackCounts.h"

#include "Scripts/Tile.h"
#include "Scripts/TilesHolder.h"
#include "app/BoardRenderer.h"
#include "app/gfx/Font.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tessera::app
{

namespace
{

// Between the symbol and the far corner of the top face, of the tile's radius from its middle: there the badge
// lies on the face itself and never over the sides, whose marks it would hide.
constexpr float kBadgeReach = -0.7f;
constexpr float kFigureShare = 0.5f; // of the tile's radius on screen
// In the interface's reference units: 13 points on a phone in portrait, legible at arm's length.
constexpr float kSmallestFigure = 36;
constexpr Color kBadgeFill{0.09f, 0.08f, 0.14f, 0.92f};
constexpr Color kBadgeInk{1, 1, 1, 1};

int TopRunOf(const TilesHolder& stack)
{
    int run = 0;
    int colour = -1;
    for (auto tile = stack.tiles.rbegin(); tile != stack.tiles.rend(); ++tile)
    {
        if (!*tile || (colour >= 0 && (*tile)->colorId != colour))
        {
            break;
        }
        colour = (*tile)->colorId;
        ++run;
    }
    return run;
}

} // namespace

std::vector<StackCounts::Badge> StackCounts::Of(Scene& scene)
{
    std::vector<Badge> badges;
    const Camera* camera = scene.MainCamera();
    if (camera == nullptr)
    {
        return badges;
    }
    float unit = ReferenceScale(static_cast<float>(scene.ScreenWidth()), static_cast<float>(scene.ScreenHeight()));
    std::vector<std::pair<float, Badge>> byDepth;
    for (TilesHolder* stack : scene.FindObjectsOfType<TilesHolder>(true))
    {
        int run = TopRunOf(*stack);
        if (run == 0 || !stack->GetNode().ActiveInHierarchy() || !stack->tiles.back())
        {
            continue;
        }
        // A tile's origin is the top of its slot, so the top tile's is the middle of the stack's top face.
        Vec3 top = stack->tiles.back()->GetNode().WorldPosition();
        float radius = BoardLook::kTileCircumradius * stack->GetNode().LossyScale().x;
        Vec2 centre = camera->WorldToScreen(top + Vec3{0, 0, kBadgeReach * radius});
        Vec2 side = camera->WorldToScreen(top + Vec3{radius, 0, 0});
        Vec2 middle = camera->WorldToScreen(top);
        float size = std::max(kSmallestFigure * unit, kFigureShare * std::hypot(side.x - middle.x, side.y - middle.y));
        byDepth.push_back({top.z, {run, centre, size}});
    }
    std::sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, badge] : byDepth)
    {
        badges.push_back(badge);
    }
    return badges;
}

void StackCounts::Draw(Scene& scene, gfx::Canvas2D& canvas, const gfx::Font& bold)
{
    for (const Badge& badge : Of(scene))
    {
        std::string figures = std::to_string(badge.count);
        Vec2 extent = bold.Measure(figures, badge.size);
        float h = badge.size * 1.3f;
        float w = std::max(h, extent.x + badge.size * 0.6f);
        canvas.FillRect({badge.centre.x - w / 2, badge.centre.y - h / 2, w, h}, kBadgeFill, h / 2);
        bold.Draw(canvas, figures, badge.centre, badge.size, kBadgeInk, gfx::Align::Center, gfx::VAlign::Middle);
    }
}

} // namespace tessera::app
