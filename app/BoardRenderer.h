#pragma once

// Draws the scene's meshes through its main camera: the ground cells, the tiles of every stack with their colour
// symbols, soft contact shadows under the stacks and the backdrop in the level's background colour. The whole
// board goes out in a handful of instanced draw calls.

#include "Scripts/SceneContract.h"
#include "app/gfx/HexRenderer.h"

#include <string>
#include <utility>
#include <vector>

namespace tessera
{
class Material;
class MeshRenderer;
class Node;
class Scene;
} // namespace tessera

namespace tessera::app
{

// Sizes of the meshes the scene names, in world units. Cells are drawn a little smaller than they are, so they
// leave a gutter that reads as separate cells.
struct BoardLook
{
    static constexpr float kCellCircumradius = board::kCellCircumradius * 0.95f;
    static constexpr float kCellHeight = 0.3f; // the top face is at the cell's origin, y = 0
    static constexpr float kTileCircumradius = 0.9f;
    static constexpr float kTileGap = 0.045f; // between two tiles of a stack, so each one reads
    static constexpr float kGroundDepth = -kCellHeight;
};

class BoardRenderer
{
public:
    // Needs a current GL ES 3.0 context for its whole life.
    bool Init(std::string& error);
    // Where the tray's stacks stand: each gets a low pad on the floor, so the tray reads as a place of its own.
    void SetTrayPlaces(std::vector<Vec3> places) { m_trayPlaces = std::move(places); }

    // `highlight` is the material of a highlighted drop target, drawn dark on a wide pad. Draws into the bound
    // framebuffer, whose size the scene's screen size must match.
    void Draw(Scene& scene, const Material* highlight);
    const gfx::HexStats& Stats() const { return m_hex.Stats(); }

private:
    struct StackFoot
    {
        const Node* stack = nullptr;
        Vec3 lowest; // bottom centre of its lowest tile
    };

    void AddCell(const MeshRenderer& renderer, const Material* highlight);
    void AddTargetPad(Vec3 cellTop, float cellRadius, Color colour);
    void AddTile(const MeshRenderer& renderer);
    void SetBackdrop(const Material& material);
    void AddTrayPads();
    void AddShadows();
    float SurfaceBelow(Vec3 point) const;

    gfx::HexRenderer m_hex;
    std::vector<Vec3> m_trayPlaces;
    std::vector<Vec3> m_cellTops;
    std::vector<StackFoot> m_feet;
    Color m_backdrop;
    bool m_hasBackdrop = false;
};

} // namespace tessera::app
