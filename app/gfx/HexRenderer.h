#pragma once

// Draws the board: hexagonal prisms (ground cells and the thin tiles stacked on them), soft contact shadows
// and a gradient backdrop. The prisms of a frame go out in instanced draw calls, whatever their number: the
// opaque ones two for each look they show (tops, then sides), the translucent ones in one.

#include "app/gfx/DistanceAtlas.h"
#include "app/gfx/Gl.h"
#include "engine/Math.h"

#include <array>
#include <string>
#include <vector>

namespace tessera::gfx
{

inline constexpr int kNoSymbol = -1;
inline constexpr int kSymbolCount = 10;
inline constexpr int kLockSymbol = kSymbolCount; // the padlock drawn on a locked cell

// The unit prism is POINTY-TOP: seen from above, one corner points along -z (away from a camera standing at
// +z) and one along +z; the flat sides face +-x. Its circumradius is 1 and it spans y = 0..1, so a board with
// centre spacing 2.0 leaves a small gutter between cells at scale 1.
struct PrismInstance
{
    Vec3 position;          // centre of the bottom face, world units
    Vec3 rotationDegrees;   // Euler angles, same convention as Mat4::RotationEuler (used for flips)
    Vec3 scale{1, 1, 1};    // x and z: circumradius (keep them equal so the hex stays regular), y: height
    Color color;            // sRGB; alpha below 1 draws the prism translucent (e.g. a placement preview)
    int symbol = kNoSymbol; // glyph on the top face, 0..9, so colours can be told apart without hue
    float progress = 0;     // 0..1, radial fill swept clockwise over the top face (a lock being opened)
    float bevel = 0.05f;    // chamfer of the top edge in world units; kept constant under y scaling so
                            // thin tiles and tall cells get the same crisp highlight
};

// Light intensities are linear (not sRGB). With the defaults a top face under a high light shows about its
// base colour, while the walls fall off to roughly a third, which is what makes the stacks read as 3D.
struct Lighting
{
    Color light{0.78f, 0.76f, 0.72f, 1};      // directional light, slightly warm
    Color skyAmbient{0.36f, 0.38f, 0.44f, 1}; // ambient reaching faces that look up, slightly cool
    Color groundAmbient{0.16f, 0.14f, 0.16f, 1};
    float rim = 0.22f; // silhouette brightening that lifts stacks off the board
    float specular = 0.12f;
    Color shadow{0.10f, 0.09f, 0.18f, 1}; // tint of the contact shadows (sRGB)
};

struct HexStats
{
    int drawCalls = 0;
    int prismDrawCalls = 0;
    int prisms = 0;
    int shadows = 0;
};

// Where a world point lands in window pixels (origin bottom-left, as Canvas2D uses), e.g. to point the guide
// hand at a cell or float a label over a stack.
Vec2 WorldToScreen(const Mat4& viewProjection, Vec3 world, float width, float height);

class HexRenderer
{
public:
    // Needs a current GL ES 3.0 context for its whole life.
    HexRenderer();

    // Compiles the programs every board draws (the decorated prism looks wait for their first use) and builds the
    // prism mesh; false with a readable message if the driver refuses.
    bool Init(std::string& error);

    void SetLighting(const Lighting& lighting) { m_lighting = lighting; }
    // Vertical sRGB gradient drawn behind everything; without one, whatever was cleared stays visible.
    void SetBackground(Color top, Color bottom);
    void ClearBackdrop();

    // lightDir is the direction the light travels (from the light towards the scene), e.g. {-0.3f, -1, -0.4f}.
    void Begin(const Mat4& viewProjection, Vec3 lightDir);
    void AddPrism(const PrismInstance& prism);
    // A soft dark disc lying flat at `position` (its y is the surface it falls on), fading out at `radius`.
    void AddShadow(Vec3 position, float radius, float strength = 0.5f);
    // Issues the draw calls and forgets the batch. Leaves depth testing enabled and blending disabled.
    void Flush();

    int DrawCalls() const { return m_stats.drawCalls; }
    const HexStats& Stats() const { return m_stats; }

    // The faces and decorations one prism program draws.
    struct PrismLook
    {
        bool tops = true;
        bool sides = true;
        bool progress = true;
        bool symbols = true;

        static constexpr PrismLook Everything() { return {}; }
        static constexpr PrismLook FromKey(int key)
        {
            return {(key & 1) != 0, (key & 2) != 0, (key & 4) != 0, (key & 8) != 0};
        }
        constexpr int Key() const { return (tops ? 1 : 0) | (sides ? 2 : 0) | (progress ? 4 : 0) | (symbols ? 8 : 0); }
        // Translucent prisms draw with everything; opaque ones by their tops, then their sides, which show no
        // progress.
        constexpr bool Drawn() const
        {
            return Key() == Everything().Key() || (tops && !sides) || (!tops && sides && !progress);
        }
    };
    static constexpr int kPrismLooks = 16;

private:
    struct PrismGpu
    {
        float rotation0[4];
        float rotation1[4];
        float rotation2[4];
        float positionBevel[4];
        float color[4];
        float params[4];
    };
    struct ShadowGpu
    {
        float positionRadius[4];
        float strength[4];
    };

    void BuildPrismMesh();
    void BuildQuad();
    void DrawBackground();
    static PrismLook LookOf(const PrismGpu& prism);
    void DrawOpaquePrisms();
    // Points a vertex array at the prism mesh and at its instances.
    void DescribePrisms(const GlBuffer& instances) const;
    void DrawPrismFaces(const PrismLook& look, GLsizei firstIndex, GLsizei indexCount, std::size_t instances);
    void DrawShadows();
    void SortByDepth(std::vector<PrismGpu>& prisms, bool farthestFirst) const;
    static PrismGpu Pack(const PrismInstance& prism);

    std::array<LazyProgram, kPrismLooks> m_prismPrograms;
    GlProgram m_shadowProgram;
    GlProgram m_backgroundProgram;
    DistanceAtlas m_symbols;

    GlBuffer m_prismVertices{GL_ARRAY_BUFFER};
    GlBuffer m_prismIndices{GL_ELEMENT_ARRAY_BUFFER};
    GlRunArrays m_opaqueRuns; // one for each group of opaque prisms of one look
    GlRunArrays m_translucentRuns;
    GLsizei m_prismIndexCount = 0;

    GlVertexArray m_backdropVao;
    GlVertexArray m_shadowVao;
    GlBuffer m_quadVertices{GL_ARRAY_BUFFER};
    GlBuffer m_shadowInstances{GL_ARRAY_BUFFER};

    std::vector<PrismGpu> m_opaque;
    std::vector<PrismGpu> m_translucent;
    std::vector<ShadowGpu> m_shadows;

    Mat4 m_viewProjection;
    Vec3 m_lightDir{0, -1, 0};
    float m_eye[4] = {0, 0, 1, 0};
    Lighting m_lighting;
    bool m_hasBackground = false;
    Color m_backgroundTop;
    Color m_backgroundBottom;
    bool m_ready = false;
    HexStats m_stats;
};

} // namespace tessera::gfx
