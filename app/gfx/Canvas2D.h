#pragma once

// Batched 2D drawing for the interface. Coordinates are window pixels with the origin at the bottom-left and y
// up, as the game's UI uses them. Every shape is one instance of a quad whose fragment shader evaluates the
// shape's signed distance, so edges are anti-aliased at any size. Clipping is done per instance
// in the shader, so scroll views do not break batches; only running out of texture slots does. A batch is drawn
// in runs of one kind of shape and one texture each: a software renderer would sample every texture a program
// can choose from for every pixel. A shape joins an earlier run of its kind when nothing drawn in between overlaps
// it, so side-by-side badges and their numbers cost two draws, not two each.

#include "app/gfx/DistanceAtlas.h"
#include "app/gfx/Gl.h"
#include "engine/Math.h"

#include <array>
#include <string>
#include <vector>

namespace tessera::gfx
{

struct Rect
{
    float x = 0; // left
    float y = 0; // bottom
    float w = 0;
    float h = 0;
};

struct BoxStyle
{
    Color top{1, 1, 1, 1};    // fill at the top edge
    Color bottom{1, 1, 1, 1}; // fill at the bottom edge; equal to `top` for a flat fill
    float radius = 0;         // corner radius, clamped to half the shorter side
    float borderWidth = 0;    // drawn inside the rect
    Color border{0, 0, 0, 0};

    static BoxStyle Solid(Color colour, float radius = 0) { return {colour, colour, radius}; }
    static BoxStyle Gradient(Color top, Color bottom, float radius = 0) { return {top, bottom, radius}; }
};

// Interface icons, drawn from distance fields baked at start-up. Each has a silhouette drawn in the icon colour and,
// where it helps, inner details (keyhole, camera play mark, coin rim...) drawn in the detail colour; a transparent
// detail colour cuts them out.
enum class Icon
{
    Lock,
    VideoBadge,
    ShareBadge,
    Coin,
    GuideHand,
    ItemRemove,
    ItemExchange,
    ItemRespawn,
    Gear,
    Close,
    Star,
    Trophy,
    Play,
};
inline constexpr int kIconCount = 13;

// One glyph of a font atlas placed on screen; filled in by Font.
struct GlyphQuad
{
    Rect rect;    // screen rectangle
    float u0 = 0; // atlas coordinates, v = 0 at the atlas' top row
    float v0 = 0;
    float u1 = 0;
    float v1 = 0;
    float distanceScale = 1; // screen pixels per unit of the stored distance value
};

struct CanvasStats
{
    int drawCalls = 0;
    int shapes = 0; // instances drawn
    int culled = 0; // instances dropped because they fell outside the clip
};

class Canvas2D
{
public:
    static constexpr int kTextureSlots = 3;

    // Needs a current GL ES 3.0 context for its whole life.
    Canvas2D();

    bool Init(std::string& error);

    // width x height window pixels map onto the current viewport (which must start at 0,0); pixelRatio is
    // framebuffer pixels per window pixel (2 on a high-density screen) and keeps edges one real pixel soft.
    void Begin(float width, float height, float pixelRatio = 1);
    // Draws what is left in the batch. Leaves blending enabled and depth testing disabled.
    void End();

    void DrawBox(Rect rect, const BoxStyle& style);
    void FillRect(Rect rect, Color colour, float radius = 0) { DrawBox(rect, BoxStyle::Solid(colour, radius)); }
    // A soft drop shadow under a panel: the rounded rect blurred by `blur` pixels on each side.
    void DrawShadow(Rect rect, float radius, float blur, Color colour);
    void FillCircle(Vec2 centre, float radius, Color colour);
    // A ring centred on `radius`; sweep < 1 draws only that fraction, clockwise from 12 o'clock.
    void DrawRing(Vec2 centre, float radius, float thickness, Color colour, float sweep = 1);
    // A segment with round caps.
    void DrawLine(Vec2 from, Vec2 to, float width, Color colour);
    // `uv` selects part of the texture in texture space (0..1, y = 0 at the image's top row). The texture must
    // stay alive until End(). A radius rounds the corners (radius = half the size gives a round avatar).
    void DrawImage(const GlTexture& texture, Rect rect, Color tint = {1, 1, 1, 1}, float radius = 0,
                   Rect uv = {0, 0, 1, 1});
    void DrawIcon(Icon icon, Vec2 centre, float size, Color colour, Color detail = {0, 0, 0, 0});
    // Used by Font: a glyph from a distance-field atlas, optionally with an outline `outline` pixels wide.
    void DrawGlyph(const GlTexture& atlas, const GlyphQuad& glyph, Color colour, float outline = 0,
                   Color outlineColour = {0, 0, 0, 1});

    // Everything drawn until the matching PopClip() is limited to `rect`, intersected with the current clip.
    void PushClip(Rect rect);
    void PopClip();

    // Counts since Begin(); after End() they describe the whole frame.
    int DrawCalls() const { return m_stats.drawCalls; }
    const CanvasStats& Stats() const { return m_stats; }

private:
    enum class Kind
    {
        Box,
        Shadow,
        Arc,
        Line,
        Image,
        Glyph,
        Icon,
        Fill, // a box of one colour
    };
    static constexpr int kKinds = static_cast<int>(Kind::Fill) + 1;
    static constexpr std::size_t kPrograms = 4;

    struct KindProgram
    {
        LazyProgram program;
        GLint viewport = -1;
        GLint pixelRatio = -1;
        GLint texture = -1;
        GLint kind = -1;
    };

    struct ShapeGpu
    {
        float rect[4]; // centre x, centre y, half width, half height
        float axis[4]; // cos, sin of the shape's rotation, kind, texture slot
        float color0[4];
        float color1[4];
        float border[4];
        float params[4];
        float uv[4];
        float clip[4]; // left, bottom, right, top
    };

    // The window pixels a shape may touch: its quad with the shader's margin, within its clip.
    struct Bounds
    {
        float x0, y0, x1, y1;
        bool Overlaps(const Bounds& other) const;
    };

    // Shapes of one kind and texture slot drawn by one call, linked through m_nextInRun.
    struct Run
    {
        float kind;
        float slot;
        std::size_t head;
        std::size_t tail;
    };

    ShapeGpu NewShape(Kind kind, Vec2 centre, Vec2 halfSize) const;
    Bounds BoundsOf(const ShapeGpu& shape) const;
    // Moves each shape back into an earlier run of its kind and slot when no shape drawn in between overlaps it,
    // so the picture is the same with fewer draw calls.
    void GatherRuns();
    void Push(const ShapeGpu& shape);
    // The shaders' names for the kinds, and the bit mask of those a program draws (kKindsDrawn).
    static std::string KindConstants(unsigned drawn);
    // The program that draws a kind of shape (an index into m_programs).
    static int ProgramOf(int kind);
    int SlotFor(GLuint texture);
    void FlushBatch();
    // Points a run's vertex array at the quad and at its instances.
    void DescribeRun(const GlBuffer& instances) const;
    // Finds the uniforms of a kind's program once it is built.
    static void Locate(KindProgram& k, const GlProgram& program);
    void DrawRun(int kind, int slot, std::size_t count);

    std::array<KindProgram, kPrograms> m_programs;
    DistanceAtlas m_icons;
    GlBuffer m_quad{GL_ARRAY_BUFFER};
    GlRunArrays m_runArrays;

    std::vector<ShapeGpu> m_shapes;
    std::vector<Bounds> m_bounds; // one for each of m_shapes
    std::vector<Run> m_runs;
    std::vector<std::size_t> m_nextInRun;
    std::vector<ShapeGpu> m_gathered;
    std::array<GLuint, kTextureSlots> m_slots{};
    int m_slotCount = 0;
    std::vector<std::array<float, 4>> m_clips;
    float m_width = 0;
    float m_height = 0;
    float m_pixelRatio = 1;
    bool m_ready = false;
    CanvasStats m_stats;
};

} // namespace tessera::gfx
