#include "app/BoardRenderer.h"

#include "Scripts/SceneContract.h"
#include "app/Colours.h"
#include "engine/Camera.h"
#include "engine/Render.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cmath>

namespace tessera::app
{

namespace
{

// Light from the upper left and slightly behind the camera: the stacks' right walls fall into shade.
constexpr Vec3 kLightDirection{0.35f, -1.0f, -0.45f};
// The drop target is drawn dark on the light cells, so that it stands out by its lightness whatever the
// player's colour vision, and as a pad that reaches out over its neighbours' edges: a fingertip on the cell
// hides the cell but not the pad around it.
constexpr float kTargetShade = -0.55f;
constexpr float kTargetPadRadius = 1.7f; // of the cell's
constexpr float kTargetPadHeight = 0.04f;
constexpr float kLockedShade = -0.45f;
constexpr float kTrayPadHeight = 0.05f;

Vec3 Multiply(Vec3 a, Vec3 b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// How far a locked cell's opening has come (its lock's fade), 0 when it is not being opened.
float UnlockProgressOf(const MeshRenderer& cell)
{
    return cell.markMaterial ? cell.markMaterial->GetFloat(materialFloats::kProgress) : 0.0f;
}

int SymbolOf(const Material& material)
{
    if (!material.HasFloat(materialFloats::kSymbol))
    {
        return gfx::kNoSymbol;
    }
    return static_cast<int>(std::lround(material.GetFloat(materialFloats::kSymbol)));
}

} // namespace

bool BoardRenderer::Init(std::string& error)
{
    if (!m_hex.Init(error))
    {
        return false;
    }
    gfx::Lighting lighting;
    lighting.shadow = {0.05f, 0.06f, 0.14f, 1};
    m_hex.SetLighting(lighting);
    return true;
}

void BoardRenderer::Draw(Scene& scene, const Material* highlight)
{
    Camera* camera = scene.MainCamera();
    if (camera == nullptr)
    {
        return;
    }
    m_cellTops.clear();
    m_feet.clear();
    m_hasBackdrop = false;
    m_hex.ClearBackdrop();
    m_hex.Begin(camera->ProjectionMatrix() * camera->ViewMatrix(), kLightDirection);
    for (MeshRenderer* renderer : scene.FindObjectsOfType<MeshRenderer>())
    {
        if (!renderer->Enabled() || !renderer->material)
        {
            continue;
        }
        if (renderer->mesh == meshes::kCell)
        {
            AddCell(*renderer, highlight);
        }
        else if (renderer->mesh == meshes::kTile)
        {
            AddTile(*renderer);
        }
        else if (renderer->mesh == meshes::kGround)
        {
            SetBackdrop(*renderer->material);
        }
    }
    AddTrayPads();
    AddShadows();
    m_hex.Flush();
}

void BoardRenderer::AddCell(const MeshRenderer& renderer, const Material* highlight)
{
    const Node& node = renderer.GetNode();
    const Material& material = *renderer.material;
    Vec3 scale = node.LossyScale();
    Vec3 top = node.WorldPosition();
    gfx::PrismInstance cell;
    cell.position = top - Vec3{0, BoardLook::kCellHeight * scale.y, 0};
    cell.scale = {BoardLook::kCellCircumradius * scale.x, BoardLook::kCellHeight * scale.y,
                  BoardLook::kCellCircumradius * scale.z};
    bool locked = renderer.mark == marks::kLock;
    cell.color = locked ? Shade(material.color, kLockedShade) : material.color;
    if (locked)
    {
        // The padlock lies on the cell itself, so stacks in front of it hide it as they hide the cell.
        cell.symbol = gfx::kLockSymbol;
        cell.progress = UnlockProgressOf(renderer);
    }
    cell.bevel = 0.08f;
    if (&material == highlight)
    {
        cell.color = Shade(material.color, kTargetShade);
        AddTargetPad(top, cell.scale.x, cell.color);
    }
    m_hex.AddPrism(cell);
    m_cellTops.push_back(top);
}

void BoardRenderer::AddTargetPad(Vec3 cellTop, float cellRadius, Color colour)
{
    gfx::PrismInstance pad;
    pad.position = cellTop;
    pad.scale = {cellRadius * kTargetPadRadius, kTargetPadHeight, cellRadius * kTargetPadRadius};
    pad.color = colour;
    pad.bevel = 0.01f;
    m_hex.AddPrism(pad);
}

void BoardRenderer::AddTile(const MeshRenderer& renderer)
{
    const Node& node = renderer.GetNode();
    const Material& material = *renderer.material;
    Vec3 scale = Multiply(node.LossyScale(), renderer.meshScale);
    if (scale.x <= 0.001f || scale.y <= 0.001f)
    {
        return;
    }
    // A tile's origin is the top of its slot: a stack standing 0.25 above its cell puts its first tile on the
    // cell's top face. Turning and shrinking happen about that origin, as the tweens move it.
    Vec3 euler = node.LocalEulerAngles();
    float drop = (board::kTileSpacing - BoardLook::kTileGap / 2) * scale.y;
    Vec3 offset = Mat4::RotationEuler(euler).TransformVector({0, -drop, 0});
    gfx::PrismInstance tile;
    tile.position = node.WorldPosition() + offset;
    tile.rotationDegrees = euler;
    tile.scale = {BoardLook::kTileCircumradius * scale.x, (board::kTileSpacing - BoardLook::kTileGap) * scale.y,
                  BoardLook::kTileCircumradius * scale.z};
    tile.color = material.color;
    tile.symbol = SymbolOf(material);
    tile.bevel = 0.045f;
    m_hex.AddPrism(tile);

    // Remember the lowest tile of each stack for its contact shadow.
    const Node* stack = node.Parent();
    auto foot = std::find_if(m_feet.begin(), m_feet.end(), [stack](const StackFoot& f) { return f.stack == stack; });
    if (foot == m_feet.end())
    {
        m_feet.push_back({stack, tile.position});
    }
    else if (tile.position.y < foot->lowest.y)
    {
        foot->lowest = tile.position;
    }
}

void BoardRenderer::SetBackdrop(const Material& material)
{
    // The level's background colour fills the screen, a little lighter at the top like a lit room.
    m_hex.SetBackground(Shade(material.color, 0.16f), Shade(material.color, -0.28f));
    m_backdrop = material.color;
    m_hasBackdrop = true;
}

void BoardRenderer::AddTrayPads()
{
    if (!m_hasBackdrop)
    {
        return;
    }
    for (Vec3 place : m_trayPlaces)
    {
        gfx::PrismInstance pad;
        pad.position = {place.x, BoardLook::kGroundDepth, place.z};
        pad.scale = {BoardLook::kCellCircumradius, kTrayPadHeight, BoardLook::kCellCircumradius};
        pad.color = Shade(m_backdrop, -0.22f);
        pad.bevel = 0.03f;
        m_hex.AddPrism(pad);
    }
}

float BoardRenderer::SurfaceBelow(Vec3 point) const
{
    // A stack over a cell casts its shadow on the cell's top, over the tray on its pad, elsewhere on the floor.
    for (Vec3 top : m_cellTops)
    {
        float dx = point.x - top.x;
        float dz = point.z - top.z;
        if (dx * dx + dz * dz < BoardLook::kCellCircumradius * BoardLook::kCellCircumradius && point.y >= top.y - 0.01f)
        {
            return top.y;
        }
    }
    for (Vec3 place : m_trayPlaces)
    {
        float dx = point.x - place.x;
        float dz = point.z - place.z;
        if (dx * dx + dz * dz < BoardLook::kCellCircumradius * BoardLook::kCellCircumradius)
        {
            return BoardLook::kGroundDepth + kTrayPadHeight;
        }
    }
    return BoardLook::kGroundDepth;
}

void BoardRenderer::AddShadows()
{
    for (const StackFoot& foot : m_feet)
    {
        float surface = SurfaceBelow(foot.lowest);
        // Lifted stacks (being dragged, or tiles jumping) cast a wider, fainter shadow.
        float lift = std::max(0.0f, foot.lowest.y - surface);
        m_hex.AddShadow({foot.lowest.x, surface, foot.lowest.z}, 1.15f + 0.3f * lift, 0.6f / (1 + 0.7f * lift));
    }
}

} // namespace tessera::app
