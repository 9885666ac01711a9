/*
 * Draws a flat interface as instanced quads whose pixels are shaded from distance functions or
 * textures. Between Begin and End, each draw call fills one ShapeGpu, with the current clip copied
 * in, and Push keeps it with its bounds unless nothing of it can show. FlushBatch, run by End or
 * when the texture slots are full, lets GatherRuns bring shapes of one kind and slot together
 * where no overlap forbids it, then issues one draw call for each run. The margins used for bounds
 * here and for quads in the vertex shader must agree, or shapes could be reordered wrongly.
 */
#include "app/gfx/Canvas2D.h"

#include "app/gfx/IconShapes.h"
#include "app/gfx/ShaderLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace tessera::gfx
{

namespace
{

// Only a_corner differs between the four vertices; the rest comes once per instance. v_local stays
// in the shape's own unrotated axes, so the fragment shader can measure distances without knowing
// the rotation. Texture v is taken from i_uv.w at the bottom of the quad and from i_uv.y at its
// top.
constexpr const char* kCanvasVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_rect;
layout(location = 2) in vec4 i_axis;
layout(location = 3) in vec4 i_color0;
layout(location = 4) in vec4 i_color1;
layout(location = 5) in vec4 i_border;
layout(location = 6) in vec4 i_params;
layout(location = 7) in vec4 i_uv;
layout(location = 8) in vec4 i_clip;

uniform vec2 u_viewport;
uniform float u_pixelRatio;

out vec2 v_local;
out vec2 v_texCoord;
flat out vec2 v_half;
flat out vec4 v_color0;
flat out vec4 v_color1;
flat out vec4 v_border;
flat out vec4 v_params;
flat out vec4 v_clip;

void main()
{
    int kind = int(i_axis.z + 0.5);
    // Quads grow a little so the soft edge (or the shadow's blur) is not cut off by the quad itself.
    float margin = kind == kShadow ? i_params.y : (kind == kGlyph ? 0.0 : kSoftEdge / u_pixelRatio);
    vec2 halfSize = i_rect.zw + margin;
    vec2 local = a_corner * halfSize;
    vec2 axisX = i_axis.xy;
    vec2 axisY = vec2(-axisX.y, axisX.x);
    vec2 position = i_rect.xy + axisX * local.x + axisY * local.y;

    vec2 t = local / max(i_rect.zw, vec2(1e-4)) * 0.5 + 0.5;
    v_texCoord = vec2(mix(i_uv.x, i_uv.z, t.x), mix(i_uv.w, i_uv.y, t.y));
    v_local = local;
    v_half = i_rect.zw;
    v_color0 = i_color0;
    v_color1 = i_color1;
    v_border = i_border;
    v_params = i_params;
    v_clip = i_clip;
    gl_Position = vec4(position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Every kind returns colour already multiplied by alpha, which the blend function in FlushBatch
// relies on. When a program draws a single kind, Drawing is a constant and u_kind is not
// consulted. Coverage is 0.5 on the edge itself and reaches 0 or 1 half a framebuffer pixel to
// either side. A border lies inside the box: with a width of 2 at ratio 1, a point 1 inside the
// edge shows the border and a point 3 inside shows the fill.
constexpr const char* kCanvasFragment = R"(
in vec2 v_local;
in vec2 v_texCoord;
flat in vec2 v_half;
flat in vec4 v_color0;
flat in vec4 v_color1;
flat in vec4 v_border;
flat in vec4 v_params;
flat in vec4 v_clip;

uniform float u_pixelRatio;
uniform sampler2D u_texture; // the texture unit of the run being drawn
uniform int u_kind;          // the kind of shape the run draws

out vec4 o_color;

const float kOnEdge = 128.0 / 255.0;

// Whether this program draws a kind at all: a constant, so the kinds it does not draw compile to nothing.
bool Drawn(int kind) { return (kKindsDrawn & (1 << kind)) != 0; }
bool Drawing(int kind) { return Drawn(kind) && (kKindsDrawn == 1 << kind || u_kind == kind); }

vec4 Premultiply(vec4 c) { return vec4(c.rgb * c.a, c.a); }

// Distance in window pixels to coverage of one framebuffer pixel.
float Coverage(float d) { return clamp(0.5 - d * u_pixelRatio, 0.0, 1.0); }

// Boxes, shadows and images share the rounded rectangle's distance d.
vec4 Box(float d)
{
    vec4 fill = v_color0;
    if (Drawing(kBox)) // a gradient, its colours in linear light
    {
        float t = clamp(v_local.y / v_half.y * 0.5 + 0.5, 0.0, 1.0);
        fill = vec4(ToSrgb(mix(v_color1.rgb, v_color0.rgb, t)), mix(v_color1.a, v_color0.a, t));
    }
    vec4 color = Premultiply(fill);
    float borderWidth = v_params.y;
    if (borderWidth > 0.0)
    {
        color = mix(Premultiply(v_border), color, Coverage(d + borderWidth));
    }
    return color * Coverage(d);
}

vec4 Shadow(float d)
{
    float blur = max(v_params.y, 1e-3);
    float alpha = 1.0 - smoothstep(-blur, blur, d);
    return Premultiply(v_color0) * alpha * alpha;
}

vec4 Arc()
{
    float radius = v_params.x;
    float halfThickness = v_params.y;
    float sweep = v_params.z;
    float d = abs(length(v_local) - radius) - halfThickness;
    float coverage = Coverage(d);
    if (sweep < 1.0)
    {
        float angle = ClockAngle(v_local);
        float along = (sweep * 2.0 * kPi - angle) * length(v_local);
        coverage *= clamp(along * u_pixelRatio + 0.5, 0.0, 1.0);
        if (v_local.y > 0.0)
        {
            coverage *= clamp(v_local.x * u_pixelRatio + 0.5, 0.0, 1.0);
        }
    }
    return Premultiply(v_color0) * coverage;
}

vec4 Line()
{
    float halfLength = v_params.x;
    float halfWidth = v_params.y;
    float d = length(vec2(max(abs(v_local.x) - halfLength, 0.0), v_local.y)) - halfWidth;
    return Premultiply(v_color0) * Coverage(d);
}

vec4 Image(vec4 texel, float d)
{
    vec4 tint = Premultiply(v_color0);
    return vec4(texel.rgb * texel.a, texel.a) * tint * Coverage(d);
}

// Coverage comes from the distance's own screen-space slope: it stays one pixel soft whether the atlas is
// magnified or minified.
vec4 Glyph(vec4 texel, float texelSlope)
{
    float distanceScale = v_params.x;
    float outline = v_params.y;
    float slope = max(texelSlope, 1e-4);
    float fill = clamp((texel.r - kOnEdge) / slope + 0.5, 0.0, 1.0);
    vec4 color = Premultiply(v_color0) * fill;
    if (outline > 0.0)
    {
        float outer = clamp((texel.r - kOnEdge + outline / distanceScale) / slope + 0.5, 0.0, 1.0);
        color = mix(Premultiply(v_border), Premultiply(v_color0), fill) * outer;
    }
    return color;
}

// The icon's baked distances (silhouette, detail); params.y is the atlas' range in icon units.
vec4 DrawnIcon(vec4 texel)
{
    float scale = v_half.x;
    vec2 d = (0.5 - texel.rg) * (2.0 * v_params.y) * scale;
    vec4 color = mix(Premultiply(v_color0), Premultiply(v_color1), Coverage(d.y));
    return color * Coverage(d.x);
}

void main()
{
    // Only the textured kinds sample, before any discard, where derivatives are defined.
    vec4 texel = vec4(0.0);
    float texelSlope = 0.0;
    if (Drawn(kImage) || Drawn(kGlyph) || Drawn(kIcon))
    {
        vec2 uvDx = dFdx(v_texCoord);
        vec2 uvDy = dFdy(v_texCoord);
        texel = textureGrad(u_texture, v_texCoord, uvDx, uvDy);
        texelSlope = length(vec2(dFdx(texel.r), dFdy(texel.r)));
    }
    vec2 pixel = gl_FragCoord.xy / u_pixelRatio;
    if (pixel.x < v_clip.x || pixel.y < v_clip.y || pixel.x > v_clip.z || pixel.y > v_clip.w)
    {
        discard;
    }
    float boxDistance = SdBox(v_local, v_half, min(v_params.x, min(v_half.x, v_half.y)));
    vec4 color = vec4(0.0);
    if (Drawing(kBox) || Drawing(kFill))
    {
        color = Box(boxDistance);
    }
    if (Drawing(kShadow))
    {
        color = Shadow(boxDistance);
    }
    if (Drawing(kArc))
    {
        color = Arc();
    }
    if (Drawing(kLine))
    {
        color = Line();
    }
    if (Drawing(kImage))
    {
        color = Image(texel, boxDistance);
    }
    if (Drawing(kGlyph))
    {
        color = Glyph(texel, texelSlope);
    }
    if (Drawing(kIcon))
    {
        color = DrawnIcon(texel);
    }
    if (color.a <= 0.0)
    {
        discard;
    }
    o_color = color;
}
)";

// The helpers go before the body because GLSL needs a function declared before it is called.
std::string Source(const std::string& body)
{
    return std::string(glsl::kHeader) + glsl::kColour + glsl::kShapes + body;
}

// The target must have room for four floats, one vec4 attribute of ShapeGpu.
void Store(float* target, Color c)
{
    target[0] = c.r;
    target[1] = c.g;
    target[2] = c.b;
    target[3] = c.a;
}

// Stands for "no clip" in ShapeGpu, so the shader and BoundsOf need no separate case for it.
constexpr float kUnbounded = 1e9f;
// Window pixels (at a pixel ratio of 1) a quad grows by so its anti-aliased edge is not cut off.
constexpr float kSoftEdge = 1.5f;
// How many shapes a shape may be moved back past to join an earlier run; bounds the work on long interfaces.
constexpr std::size_t kGatherReach = 64;

// A gradient's colours go to the GPU in linear light, where the shader mixes them: converting them once per shape
// keeps the conversion out of the vertex shader, which a software renderer compiles again for every program.
Color InLinearLight(Color c)
{
    // A negative base with a fractional exponent would give NaN, so negative channels count as
    // zero.
    auto linear = [](float v) { return std::pow(std::max(v, 0.0f), glsl::kGamma); };
    return {linear(c.r), linear(c.g), linear(c.b), c.a};
}

} // namespace

Canvas2D::Canvas2D() = default;

bool Canvas2D::Init(std::string& error)
{
    // One bit for each kind, gathered by program. The shader tests these bits through kKindsDrawn,
    // so ProgramOf alone decides which branches each program contains.
    std::array<unsigned, kPrograms> kinds{};
    for (int kind = 0; kind < kKinds; ++kind)
    {
        kinds[static_cast<std::size_t>(ProgramOf(kind))] |= 1u << kind;
    }
    for (std::size_t program = 0; program < kPrograms; ++program)
    {
        // The vertex shader needs none of the colour and shape helpers every fragment shader starts with.
        const std::string constants = KindConstants(kinds[program]);
        m_programs[program].program =
            LazyProgram("canvas", glsl::kHeader + constants + kCanvasVertex, Source(constants + kCanvasFragment));
    }
    // Every interface has boxes of one colour, which proves the canvas' source on this driver; the other programs
    // are built when something first draws their kinds.
    KindProgram& fill = m_programs[static_cast<std::size_t>(ProgramOf(static_cast<int>(Kind::Fill)))];
    // Get builds the program now, so a shader that does not compile fails Init with its error
    // rather than leaving the interface undrawn later.
    const GlProgram& fillProgram = fill.program.Get(error);
    if (!fillProgram.Valid())
    {
        return false;
    }
    // DrawRun looks up uniforms only for programs not yet built; this one is built already, so its
    // locations must be fetched here.
    Locate(fill, fillProgram);
    m_icons = DistanceAtlas::FromPacked("interface icons", kIconLayout, kPackedIconTexels, error);
    if (!m_icons.Valid())
    {
        return false;
    }

    // The corners run round the square in order, as the triangle fan in DrawRun needs.
    const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    m_quad.Upload(corners, sizeof(corners), GL_STATIC_DRAW);
    // Set last: until then FlushBatch throws shapes away instead of using resources that may not
    // exist.
    m_ready = true;
    return true;
}

// Starts a frame and drops whatever the last one left, clips and statistics included. The lower
// limits keep later divisions by the viewport and the pixel ratio away from zero.
void Canvas2D::Begin(float width, float height, float pixelRatio)
{
    m_width = std::max(width, 1.0f);
    m_height = std::max(height, 1.0f);
    m_pixelRatio = std::max(pixelRatio, 0.1f);
    m_shapes.clear();
    m_bounds.clear();
    m_slotCount = 0;
    m_clips.clear();
    m_stats = {};
}

// Draws what is still waiting. Clips left on the stack are dropped here, so a missing PopClip
// cannot reach into the next frame.
void Canvas2D::End()
{
    FlushBatch();
    m_clips.clear();
}

// Gives the defaults the draw methods build on: no rotation, the whole texture, slot 0. Kinds
// without a texture keep slot 0, so they share runs whatever textures are in use. Negative half
// sizes become zero.
Canvas2D::ShapeGpu Canvas2D::NewShape(Kind kind, Vec2 centre, Vec2 halfSize) const
{
    ShapeGpu shape{};
    shape.rect[0] = centre.x;
    shape.rect[1] = centre.y;
    shape.rect[2] = std::max(halfSize.x, 0.0f);
    shape.rect[3] = std::max(halfSize.y, 0.0f);
    shape.axis[0] = 1;
    shape.axis[2] = static_cast<float>(kind);
    shape.uv[2] = 1;
    shape.uv[3] = 1;
    if (m_clips.empty())
    {
        shape.clip[0] = -kUnbounded;
        shape.clip[1] = -kUnbounded;
        shape.clip[2] = kUnbounded;
        shape.clip[3] = kUnbounded;
    }
    else
    {
        // The clip travels with the shape, so popping it later does not change shapes already
        // pushed, and shapes under different clips can still share a draw call.
        std::copy(m_clips.back().begin(), m_clips.back().end(), shape.clip);
    }
    return shape;
}

void Canvas2D::Push(const ShapeGpu& shape)
{
    // Shapes wholly outside the clip (rows of a long scrolled list) never reach the GPU.
    const Bounds bounds = BoundsOf(shape);
    // A clip with no area gives bounds whose start is not below their end, so everything under it
    // is dropped here too.
    if (bounds.x0 >= bounds.x1 || bounds.y0 >= bounds.y1)
    {
        ++m_stats.culled;
        return;
    }
    m_shapes.push_back(shape);
    m_bounds.push_back(bounds);
}

// The box around the rotated quad, cut to the clip, in window pixels. With axis (0.6, 0.8) and
// half sizes 10 by 2 after the margins, it reaches 0.6 * 10 + 0.8 * 2 = 7.6 sideways and 0.8 * 10
// + 0.6 * 2 = 9.2 up and down. Since the clip cuts it, shapes that meet only outside their clips
// count as apart.
Canvas2D::Bounds Canvas2D::BoundsOf(const ShapeGpu& shape) const
{
    const auto kind = static_cast<Kind>(shape.axis[2]);
    const float margin = kind == Kind::Shadow ? shape.params[1] : (kind == Kind::Glyph ? 0 : kSoftEdge / m_pixelRatio);
    // A framebuffer pixel more on each side keeps shapes that merely touch apart.
    const float hx = shape.rect[2] + margin + 1 / m_pixelRatio;
    const float hy = shape.rect[3] + margin + 1 / m_pixelRatio;
    const float c = std::fabs(shape.axis[0]);
    const float s = std::fabs(shape.axis[1]);
    const float extentX = c * hx + s * hy;
    const float extentY = s * hx + c * hy;
    return {std::max(shape.rect[0] - extentX, shape.clip[0]), std::max(shape.rect[1] - extentY, shape.clip[1]),
            std::min(shape.rect[0] + extentX, shape.clip[2]), std::min(shape.rect[1] + extentY, shape.clip[3])};
}

bool Canvas2D::Bounds::Overlaps(const Bounds& other) const
{
    return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
}

void Canvas2D::DrawBox(Rect rect, const BoxStyle& style)
{
    // A flat fill needs no gradient, which costs a colour-space conversion per pixel.
    const Kind kind = style.top == style.bottom ? Kind::Fill : Kind::Box;
    ShapeGpu shape = NewShape(kind, {rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f}, {rect.w * 0.5f, rect.h * 0.5f});
    if (kind == Kind::Box)
    {
        // Only Box is given linear colours, because its branch alone converts the mix back with
        // ToSrgb. A Fill passes its colour through as it is, so converting that one would change
        // it on screen.
        Store(shape.color0, InLinearLight(style.top));
        Store(shape.color1, InLinearLight(style.bottom));
    }
    else
    {
        Store(shape.color0, style.top);
    }
    Store(shape.border, style.border);
    shape.params[0] = std::max(style.radius, 0.0f);
    shape.params[1] = std::max(style.borderWidth, 0.0f);
    Push(shape);
}

// The rectangle is the shadow's middle line, not its outer end: the shader fades from full
// strength at blur inside the edge to nothing at blur outside, and the vertex shader grows the
// quad by the same blur. Squaring the alpha leaves a quarter of the strength on the edge itself.
void Canvas2D::DrawShadow(Rect rect, float radius, float blur, Color colour)
{
    ShapeGpu shape =
        NewShape(Kind::Shadow, {rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f}, {rect.w * 0.5f, rect.h * 0.5f});
    Store(shape.color0, colour);
    shape.params[0] = std::max(radius, 0.0f);
    shape.params[1] = std::max(blur, 0.0f);
    Push(shape);
}

// A square whose corner radius is half its side is a circle, so circles join the runs of plain
// boxes.
void Canvas2D::FillCircle(Vec2 centre, float radius, Color colour)
{
    DrawBox({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, BoxStyle::Solid(colour, radius));
}

// The radius runs to the middle of the band: radius 20 and thickness 4 cover 18 to 22, and the
// quad must reach 22. The sweep is a share of a full turn; zero or less draws nothing, and 1 or
// more skips the shader's cut by angle.
void Canvas2D::DrawRing(Vec2 centre, float radius, float thickness, Color colour, float sweep)
{
    if (sweep <= 0)
    {
        return;
    }
    float outer = radius + thickness * 0.5f;
    ShapeGpu shape = NewShape(Kind::Arc, centre, {outer, outer});
    Store(shape.color0, colour);
    shape.params[0] = radius;
    shape.params[1] = thickness * 0.5f;
    shape.params[2] = std::min(sweep, 1.0f);
    Push(shape);
}

// The quad lies along the line and is longer by half a width at each end for the round caps. From
// (0, 0) to (6, 8) with width 2, the centre is (3, 4), the axis (0.6, 0.8) and the half size 6 by
// 1.
void Canvas2D::DrawLine(Vec2 from, Vec2 to, float width, Color colour)
{
    float dx = to.x - from.x;
    float dy = to.y - from.y;
    float length = std::sqrt(dx * dx + dy * dy);
    float halfWidth = width * 0.5f;
    ShapeGpu shape =
        NewShape(Kind::Line, {(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f}, {length * 0.5f + halfWidth, halfWidth});
    // Two equal points have no direction; the default axis stays, and the caps alone make a dot.
    if (length > 0)
    {
        shape.axis[0] = dx / length;
        shape.axis[1] = dy / length;
    }
    Store(shape.color0, colour);
    shape.params[0] = length * 0.5f;
    shape.params[1] = halfWidth;
    Push(shape);
}

void Canvas2D::DrawImage(const GlTexture& texture, Rect rect, Color tint, float radius, Rect uv)
{
    if (!texture.Valid())
    {
        return;
    }
    ShapeGpu shape =
        NewShape(Kind::Image, {rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f}, {rect.w * 0.5f, rect.h * 0.5f});
    Store(shape.color0, tint);
    shape.params[0] = std::max(radius, 0.0f);
    shape.uv[0] = uv.x;
    shape.uv[1] = uv.y;
    shape.uv[2] = uv.x + uv.w;
    shape.uv[3] = uv.y + uv.h;
    // The slot is claimed before Push: SlotFor may flush the batch, and a shape already pushed
    // would be drawn without its texture's slot.
    shape.axis[3] = static_cast<float>(SlotFor(texture.Id()));
    Push(shape);
}

// The atlas holds two distances for each icon: colour fills the silhouette and detail is laid over
// it inside that silhouette. Init fails without a valid atlas, so it is not tested again here.
void Canvas2D::DrawIcon(Icon icon, Vec2 centre, float size, Color colour, Color detail)
{
    ShapeGpu shape = NewShape(Kind::Icon, centre, {size * 0.5f, size * 0.5f});
    Store(shape.color0, colour);
    Store(shape.color1, detail);
    shape.params[0] = static_cast<float>(icon);
    shape.params[1] = kIconLayout.range;
    // The quad's [-1, 1] square maps onto the icon's cell; the atlas' t grows upwards, as the quad's y does.
    const Vec2 at = m_icons.Centre(static_cast<int>(icon));
    const Vec2 unit = m_icons.UvPerUnit();
    shape.uv[0] = at.x - unit.x;
    shape.uv[1] = at.y + unit.y;
    shape.uv[2] = at.x + unit.x;
    shape.uv[3] = at.y - unit.y;
    shape.axis[3] = static_cast<float>(SlotFor(m_icons.Texture().Id()));
    Push(shape);
}

// The quad is not grown for this kind, so an outline shows only as far as glyph.rect leaves room
// for it. The distance scale turns the outline's width into the units of the atlas' stored
// distance.
void Canvas2D::DrawGlyph(const GlTexture& atlas, const GlyphQuad& glyph, Color colour, float outline,
                         Color outlineColour)
{
    if (!atlas.Valid())
    {
        return;
    }
    const Rect& r = glyph.rect;
    ShapeGpu shape = NewShape(Kind::Glyph, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, {r.w * 0.5f, r.h * 0.5f});
    Store(shape.color0, colour);
    Store(shape.border, outlineColour);
    shape.params[0] = glyph.distanceScale;
    shape.params[1] = std::max(outline, 0.0f);
    shape.uv[0] = glyph.u0;
    shape.uv[1] = glyph.v0;
    shape.uv[2] = glyph.u1;
    shape.uv[3] = glyph.v1;
    shape.axis[3] = static_cast<float>(SlotFor(atlas.Id()));
    Push(shape);
}

// Clips nest: the new one is cut to the one around it, so the top of the stack is the whole
// answer. Stored as two corners, not a corner and a size. Clips that do not meet give an inverted
// rectangle, such as 120 to 100, under which Push drops everything.
void Canvas2D::PushClip(Rect rect)
{
    std::array<float, 4> clip = {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
    if (!m_clips.empty())
    {
        const std::array<float, 4>& outer = m_clips.back();
        clip = {std::max(clip[0], outer[0]), std::max(clip[1], outer[1]), std::min(clip[2], outer[2]),
                std::min(clip[3], outer[3])};
    }
    m_clips.push_back(clip);
}

void Canvas2D::PopClip()
{
    if (!m_clips.empty())
    {
        m_clips.pop_back();
    }
}

// Writes the enum's own values into the GLSL source, so the numbers in axis[2] and u_kind mean the
// same on both sides. The shared kSoftEdge likewise keeps the quad's margin equal to the one in
// BoundsOf.
std::string Canvas2D::KindConstants(unsigned drawn)
{
    const std::pair<Kind, const char*> names[] = {
        {Kind::Box, "kBox"},     {Kind::Shadow, "kShadow"}, {Kind::Arc, "kArc"},   {Kind::Line, "kLine"},
        {Kind::Image, "kImage"}, {Kind::Glyph, "kGlyph"},   {Kind::Icon, "kIcon"}, {Kind::Fill, "kFill"},
    };
    std::string constants = "const int kKindsDrawn = " + std::to_string(drawn) + ";\n";
    constants += "const float kSoftEdge = " + std::to_string(kSoftEdge) + ";\n";
    for (const auto& [kind, name] : names)
    {
        constants += std::string("const int ") + name + " = " + std::to_string(static_cast<int>(kind)) + ";\n";
    }
    return constants;
}

int Canvas2D::ProgramOf(int kind)
{
    // A software renderer runs every branch of a program for every pixel, while every program costs compiles of its
    // own the first times it draws. Kinds of like cost share one: boxes and their shadows, the textured kinds, rings
    // and lines; boxes of one colour, most of an interface's pixels, keep theirs.
    switch (static_cast<Kind>(kind))
    {
    case Kind::Image:
    case Kind::Glyph:
    case Kind::Icon:
        return 1;
    case Kind::Fill:
        return 2;
    case Kind::Arc:
    case Kind::Line:
        return 3;
    default:
        return 0;
    }
}

// Returns the texture's slot in this batch, adding it if it is new. Slots last only until the next
// flush, so a slot must go into a shape pushed straight afterwards and never be kept.
int Canvas2D::SlotFor(GLuint texture)
{
    for (int slot = 0; slot < m_slotCount; ++slot)
    {
        if (m_slots[static_cast<std::size_t>(slot)] == texture)
        {
            return slot;
        }
    }
    if (m_slotCount == kTextureSlots)
    {
        // Draws all shapes that use the present slots and sets the count back to zero, so the new
        // texture takes slot 0.
        FlushBatch();
    }
    m_slots[static_cast<std::size_t>(m_slotCount)] = texture;
    return m_slotCount++;
}

void Canvas2D::FlushBatch()
{
    // Slots are reset even with nothing to draw, since shapes that were culled may have claimed
    // some.
    if (!m_ready || m_shapes.empty())
    {
        m_shapes.clear();
        m_bounds.clear();
        m_slotCount = 0;
        return;
    }
    GatherRuns();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Matches the premultiplied colours the shader writes: the source is added as it is, and only
    // what lies beneath is scaled.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    for (int slot = 0; slot < m_slotCount; ++slot)
    {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(slot));
        glBindTexture(GL_TEXTURE_2D, m_slots[static_cast<std::size_t>(slot)]);
    }
    // Leaves unit 0 active, so a later bind that names no unit does not land on the last slot.
    glActiveTexture(GL_TEXTURE0);

    // Shapes that overlap keep the order they were drawn in across the runs, which is the order they overlap in.
    std::size_t run = 0;
    for (std::size_t first = 0; first < m_shapes.size(); ++run)
    {
        const float kind = m_shapes[first].axis[2];
        const float slot = m_shapes[first].axis[3];
        std::size_t end = first + 1;
        // Exact comparison is sound here: both values are small whole numbers stored as floats.
        while (end < m_shapes.size() && m_shapes[end].axis[2] == kind && m_shapes[end].axis[3] == slot)
        {
            ++end;
        }
        // Each run in the batch has its own array and instance buffer, found by its index, so an
        // upload does not overwrite the instances of the run before it.
        GlBuffer& instances = m_runArrays.Bind(run, [this](const GlBuffer& b) { DescribeRun(b); });
        instances.Upload(std::span<const ShapeGpu>(m_shapes).subspan(first, end - first));
        DrawRun(static_cast<int>(kind), static_cast<int>(slot), end - first);
        first = end;
    }
    glBindVertexArray(0);
    // glClear also obeys the depth mask, so leaving it off would stop later depth clears. The
    // depth test, culling and blending stay as set above.
    glDepthMask(GL_TRUE);

    m_stats.shapes += static_cast<int>(m_shapes.size());
    m_shapes.clear();
    m_bounds.clear();
    m_slotCount = 0;
}

// Reorders the batch so that fewer draw calls are needed while overlapping shapes keep their
// order. Take a box, its label, a second box elsewhere and its label: the second box passes the
// first label and joins the first box, the second label joins the first, and four runs become two.
// Runs are linked lists of indices through m_nextInRun, so joining one moves no shapes.
void Canvas2D::GatherRuns()
{
    constexpr std::size_t kEnd = static_cast<std::size_t>(-1);
    m_runs.clear();
    m_nextInRun.assign(m_shapes.size(), kEnd);
    for (std::size_t i = 0; i < m_shapes.size(); ++i)
    {
        const float kind = m_shapes[i].axis[2];
        const float slot = m_shapes[i].axis[3];
        // Walk back through the runs; every one passed will now be drawn after this shape, so none may overlap it.
        std::size_t passed = 0;
        Run* joined = nullptr;
        // The reach is tested between runs only, so a long run once entered is walked until it
        // ends or a shape blocks.
        for (auto run = m_runs.rbegin(); run != m_runs.rend() && passed <= kGatherReach; ++run)
        {
            // Tested before any overlap: the shape goes to the end of this run, so it is still
            // drawn after everything already in it.
            if (run->kind == kind && run->slot == slot)
            {
                joined = &*run;
                break;
            }
            bool blocked = false;
            for (std::size_t j = run->head; j != kEnd && !blocked; j = m_nextInRun[j], ++passed)
            {
                blocked = m_bounds[j].Overlaps(m_bounds[i]);
            }
            if (blocked)
            {
                break;
            }
        }
        if (joined != nullptr)
        {
            m_nextInRun[joined->tail] = i;
            joined->tail = i;
        }
        else
        {
            // With no run to join, the shape starts a new one at the end, after everything drawn
            // before it.
            m_runs.push_back({kind, slot, i, i});
        }
    }
    m_gathered.clear();
    for (const Run& run : m_runs)
    {
        for (std::size_t j = run.head; j != kEnd; j = m_nextInRun[j])
        {
            m_gathered.push_back(m_shapes[j]);
        }
    }
    // Only the shapes are reordered; m_bounds keeps the old order and no longer matches them by
    // index. FlushBatch clears both before more are pushed.
    std::swap(m_shapes, m_gathered);
}

// Attribute 0 steps through the quad's corners, and 1 to 8 advance once per instance. ShapeGpu
// must therefore stay eight groups of four floats in the order of the vertex shader's locations; a
// field added or moved needs the same change there.
void Canvas2D::DescribeRun(const GlBuffer& instances) const
{
    m_quad.Bind();
    GlVertexArray::FloatAttribute(0, 2, 2 * sizeof(float), 0);
    instances.Bind();
    for (GLuint i = 0; i < 8; ++i)
    {
        GlVertexArray::FloatAttribute(1 + i, 4, sizeof(ShapeGpu), i * 4 * sizeof(float), 1);
    }
}

void Canvas2D::Locate(KindProgram& k, const GlProgram& program)
{
    k.viewport = program.Uniform("u_viewport");
    k.pixelRatio = program.Uniform("u_pixelRatio");
    k.texture = program.Uniform("u_texture");
    k.kind = program.Uniform("u_kind");
}

void Canvas2D::DrawRun(int kind, int slot, std::size_t count)
{
    KindProgram& k = m_programs[static_cast<std::size_t>(ProgramOf(kind))];
    // Must be read before Get, which builds the program: uniform locations can be looked up only
    // once it exists, and once is enough.
    const bool fresh = !k.program.Built();
    const GlProgram& program = k.program.Get();
    if (!program.Valid())
    {
        // A program that fails to build leaves out its own kinds; the other runs are still drawn.
        return;
    }
    if (fresh)
    {
        Locate(k, program);
    }
    program.Use();
    glUniform2f(k.viewport, m_width, m_height);
    glUniform1f(k.pixelRatio, m_pixelRatio);
    glUniform1i(k.texture, slot);
    glUniform1i(k.kind, kind);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(count));
    ++m_stats.drawCalls;
}

} // namespace tessera::gfx
