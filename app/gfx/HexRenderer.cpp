/*
 * Batches hexagonal prisms, shadow discs and an optional gradient backdrop for one frame and turns
 * them into instanced GL draws. Init builds the programs, the symbol atlas and the meshes, and
 * until it succeeds Flush only counts and drops what was queued. For each frame, Begin fixes the
 * camera and light and empties the queues, the Add methods pack or discard instances, and Flush
 * draws opaque prisms, backdrop, shadows and translucent prisms in that order. The shaders here
 * and the packed instance structs describe the same memory layout, so a change to one needs the
 * same change in the other.
 */
#include "app/gfx/HexRenderer.h"

#include "app/gfx/ShaderLibrary.h"
#include "app/gfx/SymbolShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tessera::gfx
{

namespace
{

constexpr const char* kPrismVertex = R"(
layout(location = 0) in vec3 a_unit;
layout(location = 1) in vec3 a_bevel;
layout(location = 2) in vec3 a_normal;
layout(location = 3) in vec4 i_rotation0;
layout(location = 4) in vec4 i_rotation1;
layout(location = 5) in vec4 i_rotation2;
layout(location = 6) in vec4 i_positionBevel;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_params;

uniform mat4 u_viewProjection;
uniform vec4 u_symbolCells; // columns, rows, texture coordinates per symbol unit along s and t
uniform vec3 u_lightDir;
uniform vec3 u_light;
uniform vec3 u_sky;
uniform vec3 u_groundAmbient;
uniform vec4 u_eye;
uniform float u_rim;
uniform float u_specular;

out vec2 v_face;
out float v_height;
out float v_top;
// Faces are flat and every face has vertices of its own, so what depends on the normal alone is the same over a
// face. What depends on the way to the eye too, the highlight and the rim, changes so little over a face seen from
// the camera's distance that the vertices' values, interpolated, stay within a level of working it out per pixel.
flat out vec3 v_ambient;
flat out vec3 v_direct;
out float v_rim;
out vec3 v_glow; // what the highlight and the rim add whatever the base colour
// An undecorated top is one colour lit alike all over but for the highlight's slow change, so even its shown colour
// is worked out at the vertices.
out vec3 v_plainTop;
flat out vec3 v_linear;
flat out float v_alpha;
flat out vec2 v_symbolCentre; // where the symbol's origin is in the symbol atlas
flat out vec4 v_params;
flat out vec2 v_faceMiddle; // a side's outward direction, where v_face points at the side's middle

vec2 SymbolCentre(int symbol)
{
    vec2 cell = vec2(float(symbol % int(u_symbolCells.x)), float(symbol / int(u_symbolCells.x))) + 0.5;
    return cell / u_symbolCells.xy;
}

void main()
{
    vec3 scale = vec3(i_rotation0.w, i_rotation1.w, i_rotation2.w);
    // The chamfer is sized in world units so squashed tiles keep the same edge as tall cells.
    float bevel = min(i_positionBevel.w, min(0.45 * scale.y, 0.3 * scale.x));
    vec3 local = a_unit * scale + a_bevel * bevel;
    mat3 rotation = mat3(i_rotation0.xyz, i_rotation1.xyz, i_rotation2.xyz);
    vec3 world = rotation * local + i_positionBevel.xyz;
    vec3 normal = rotation * a_normal;
    float lightAlongNormal = dot(normal, -u_lightDir);
    vec3 toEye = u_eye.xyz - world * u_eye.w;
    float inverseDistance = inversesqrt(dot(toEye, toEye));
    float normalDotView = dot(normal, toEye) * inverseDistance;
    float lightDotView = dot(-u_lightDir, toEye) * inverseDistance;
    // The half vector's length is sqrt(2 + 2 l.v) for unit l and v.
    float h = max((lightAlongNormal + normalDotView) * inversesqrt(max(2.0 + 2.0 * lightDotView, 1e-6)), 0.0);
    float edge = 1.0 - max(normalDotView, 0.0);
    v_rim = edge * edge * edge * u_rim;
    v_glow = u_light * pow(h, 40.0) * u_specular + v_rim * 0.25;
    float wrap = max((lightAlongNormal + 0.3) / 1.3, 0.0);
    v_ambient = mix(u_groundAmbient, u_sky, normal.y * 0.5 + 0.5);
    v_direct = u_light * wrap;
    v_face = vec2(local.x, -local.z) / scale.x;
    v_faceMiddle = vec2(a_normal.x, -a_normal.z);
    v_height = a_unit.y;
    v_top = a_normal.y > 0.99 ? 1.0 : 0.0;
    v_linear = ToLinear(i_color.rgb);
    v_alpha = i_color.a;
    v_plainTop = kPlainTops ? ToSrgb(v_linear * (v_ambient + v_direct + v_rim) + v_glow) : vec3(0.0);
    v_symbolCentre = SymbolCentre(max(int(floor(i_params.x + 0.5)), 0));
    v_params = i_params;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

// The k-constants come from PrismConstants, placed ahead of this text. Colour leaves multiplied by
// alpha, to match SetPremultipliedBlending. A symbol of -1 means undecorated. On the sides,
// symbols 0 to 4 give one to five thin notches and 5 to 9 the same counts wide: symbol 7 gives 7 -
// 5 + 1 = 3 notches of half width 0.2. Symbol 10 and above leave the sides bare. Shade at the foot
// starts at 0.7 and is gone at 0.85 of the height.
constexpr const char* kPrismFragment = R"(
in vec2 v_face;
in float v_height;
in float v_top;
flat in vec3 v_ambient;
flat in vec3 v_direct;
in float v_rim;
in vec3 v_glow;
flat in vec3 v_linear;
flat in float v_alpha;
in vec3 v_plainTop;
flat in vec2 v_symbolCentre;
flat in vec4 v_params;
flat in vec2 v_faceMiddle;

uniform sampler2D u_symbols;
uniform vec4 u_symbolCells;
uniform vec2 u_symbolField; // the atlas' range and half its cell, in symbol units

out vec4 o_color;

const float kSymbolRadius = 0.42;
const int kTileSymbols = 10;

vec3 SymbolInk(vec3 base)
{
    return Luminance(base) > 0.3 ? base * 0.16 : mix(base, vec3(1.0), 0.85);
}

vec3 DecorateTop(vec3 base, vec2 p, float pixel, int symbol, float progress)
{
    if (kProgress && progress > 0.0)
    {
        float angle = ClockAngle(p);
        float radius = length(p);
        float sweep = clamp((progress * 2.0 * kPi - angle) * radius / pixel + 0.5, 0.0, 1.0);
        if (p.y > 0.0 && progress < 1.0)
        {
            sweep *= clamp(p.x / pixel + 0.5, 0.0, 1.0);
        }
        sweep = progress >= 1.0 ? 1.0 : sweep;
        base = mix(base, mix(base, vec3(0.95, 0.92, 0.85), 0.55), sweep);
    }
    if (kSymbols && symbol >= 0)
    {
        // The baked distance, read within the symbol's own cell; beyond it the symbol is far away.
        vec2 q = p / kSymbolRadius;
        float inside = step(max(abs(q.x), abs(q.y)), u_symbolField.y);
        float baked = textureLod(u_symbols, v_symbolCentre + q * u_symbolCells.zw, 0.0).r;
        float d = (0.5 - baked) * 2.0 * u_symbolField.x * kSymbolRadius;
        float ink = clamp(0.5 - d / pixel, 0.0, 1.0) * inside;
        base = mix(base, SymbolInk(base), ink * 0.92);
    }
    return base;
}

// The angle from a side's middle to p, counter-clockwise. It stays within 30 degrees either way, where an odd
// polynomial fitted to atan keeps within 3e-6 of it: a software renderer's atan of two arguments costs several times
// more.
float AngleFromMiddle(vec2 p, vec2 middle)
{
    float t = (middle.x * p.y - middle.y * p.x) / max(dot(middle, p), 1e-6);
    float u = t * t;
    return t * (0.99999345 + u * (-0.33269889 + u * (0.19005186 + u * -0.08953697)));
}

// A tile's colour marks its sides too, for a stack seen from the side: one to five notches on every side face,
// thin for the first five colours and wide for the other five. A side is only a few pixels high on a phone, so
// the marks differ along it, not up it; the notches of a run of tiles line up into stripes. Faces span 60
// degrees, from a corner at 30 degrees on.
vec3 DecorateSide(vec3 base, vec2 p, float pixel, int symbol)
{
    float notches = float(symbol - 5 * (symbol / 5) + 1);
    float halfWidth = symbol >= 5 ? 0.2 : 0.1; // of the space between two notches
    float along = (0.5 + AngleFromMiddle(p, v_faceMiddle) / (kPi / 3.0)) * notches;
    float d = (abs(fract(along) - 0.5) - halfWidth) / notches; // in side lengths, which are 1 here
    float ink = clamp(0.5 - d / pixel, 0.0, 1.0);
    return mix(base, SymbolInk(base), ink * 0.85);
}

void main()
{
    if (kPlainTops)
    {
        o_color = vec4(v_plainTop * v_alpha, v_alpha);
        return;
    }
    // Derivatives are taken before any branching, where they are well defined.
    float pixel = max(length(fwidth(v_face)), 1e-4);
    vec3 base = v_linear;
    int symbol = int(floor(v_params.x + 0.5));
    float progress = v_params.z;
    bool top = kTops && (!kSides || v_top > 0.5);
    if (top)
    {
        base = DecorateTop(base, v_face, pixel, symbol, progress);
    }
    else if (kSymbols && symbol >= 0 && symbol < kTileSymbols)
    {
        base = DecorateSide(base, v_face, pixel, symbol);
    }

    // The foot of every prism sits in its neighbours' shade; this also separates stacked tiles. A top face stands at
    // full height, out of it.
    float occlusion = kSides ? mix(0.7, 1.0, smoothstep(0.0, 0.85, v_height)) : 1.0;
    vec3 color = base * (v_ambient * occlusion + v_direct + v_rim) + v_glow;
    o_color = vec4(ToSrgb(color) * v_alpha, v_alpha);
}
)";

// Lays the unit square flat in the xz plane around the shadow's position and scales it by the
// radius in w. v_corner keeps the unscaled corner, so the fragment shader measures distance as a
// fraction of the radius.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_positionRadius;
layout(location = 2) in vec4 i_strength;

uniform mat4 u_viewProjection;

out vec2 v_corner;
flat out float v_strength;

void main()
{
    vec3 world = i_positionRadius.xyz + vec3(a_corner.x, 0.0, a_corner.y) * i_positionRadius.w;
    v_corner = a_corner;
    v_strength = i_strength.x;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

// A Gaussian falloff is multiplied by a smoothstep that reaches zero at d = 1, so the square's
// corners, at d = 1.41, never show. With strength 0.5, the alpha is 0.5 at the centre and about
// 0.27 halfway out. The colour is premultiplied by that alpha.
constexpr const char* kShadowFragment = R"(
in vec2 v_corner;
flat in float v_strength;

uniform vec3 u_shadow;

out vec4 o_color;

void main()
{
    float d = length(v_corner);
    float alpha = v_strength * exp(-d * d * 2.5) * (1.0 - smoothstep(0.6, 1.0, d));
    o_color = vec4(u_shadow * alpha, alpha);
}
)";

// The backdrop is a strip of bands whose corners carry the gradient's colour, mixed in linear light and converted
// there, so each pixel only interpolates. The gradient bends most at its dark foot, so the bands are narrow there
// and wide above, which keeps the steps below one level with few of them: a software renderer pays for every
// triangle edge that crosses its tiles.
constexpr int kBackdropBands = 8;

// Each pair of vertex numbers is the left and right end of one band edge. Vertex 5 is edge 2 of 8,
// so band = 0.25, t = 0.0625, and it sits at x = 1, y = -0.875. Squaring makes the lowest band
// 1/64 of the height and the topmost 15/64.
constexpr const char* kBackgroundVertex = R"(
uniform vec3 u_top;
uniform vec3 u_bottom;
uniform float u_bands;

out vec3 v_color;

void main()
{
    float band = float(gl_VertexID >> 1) / u_bands;
    float t = band * band;
    vec2 corner = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, t * 2.0 - 1.0);
    v_color = ToSrgb(mix(ToLinear(u_bottom), ToLinear(u_top), t));
    gl_Position = vec4(corner, 1.0, 1.0); // on the far plane, behind everything
}
)";

// The noise is centred on zero and spans one 8-bit level, so it moves a channel by at most half a
// level either way and leaves the average colour unchanged.
constexpr const char* kBackgroundFragment = R"(
in vec3 v_color;

out vec4 o_color;

// A little noise hides the banding a soft gradient shows on 8-bit screens. The pixel's place along a
// low-discrepancy sequence is one multiply-add and a fract, and it scatters evenly with no visible pattern.
float Noise(vec2 pixel) { return fract(dot(pixel, vec2(0.7548776662, 0.5698402910))); }

void main()
{
    o_color = vec4(v_color + (Noise(gl_FragCoord.xy) - 0.5) / 255.0, 1.0);
}
)";

// One mesh vertex, placed by the shader at unit * scale + bevel * chamfer size. A vertex with unit
// y = 1 and bevel (0, -1, 0) therefore ends up exactly one chamfer below the top, whatever the
// prism's height. DescribePrisms passes these offsets to attributes 0 to 2.
struct PrismVertex
{
    float unit[3];
    float bevel[3];
    float normal[3];
};

std::string Source(const std::string& body)
{
    // The shared text has to precede the body, because the bodies call helpers such as ToLinear,
    // ToSrgb and Luminance that GLSL must see declared first.
    return std::string(glsl::kHeader) + glsl::kColour + glsl::kShapes + body;
}

// What a prism program decorates, fixed when it is compiled: a software renderer runs every branch for every
// pixel, so a top never pays for the side notches, nor a plain tile for a progress sweep it does not show.
std::string PrismConstants(const HexRenderer::PrismLook& look)
{
    // Writes one GLSL constant per flag; the names must match those the prism shaders test.
    auto flag = [](const char* name, bool on)
    { return std::string("const bool ") + name + (on ? " = true;\n" : " = false;\n"); };
    // kPlainTops holds for a single look, key 1: tops with nothing else. There the vertex shader
    // computes the finished colour and the fragment shader returns early. Adding any decoration
    // flag to PrismLook means excluding it here as well, or its tops would be drawn plain.
    return flag("kTops", look.tops) + flag("kSides", look.sides) + flag("kProgress", look.progress) +
           flag("kSymbols", look.symbols) +
           flag("kPlainTops", look.tops && !look.sides && !look.progress && !look.symbols);
}

// The top face comes first in the prism's indices, then the chamfer, the walls and the bottom.
constexpr GLsizei kTopIndexCount = 18;

// Corner 0 is (0, 0, 1) and corner 1 is (0.866, 0, 0.5), so rising k runs counter-clockwise seen
// from above, which the winding of every face relies on. The modulo makes corner 6 exactly corner
// 0, so the last face closes without a crack.
Vec3 Corner(int k)
{
    float angle = static_cast<float>(k % 6) * 60.0f * kDegToRad;
    return {std::sin(angle), 0, std::cos(angle)};
}

// Sets the uniform of the program currently in use, so Use must come first. Alpha is not passed
// on.
void SetColour(GLint location, Color c)
{
    glUniform3f(location, c.r, c.g, c.b);
}

// For shaders whose rgb is already multiplied by alpha: the source is added as it is and the
// destination keeps 1 - alpha of itself, so an alpha of 0.25 leaves 75% of what was there.
void SetPremultipliedBlending()
{
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

// Maps the -1..1 range after the perspective divide onto the window: 0.5 across a width of 800
// lands at 600. A w of zero is replaced by 1 to avoid dividing by it.
Vec2 WorldToScreen(const Mat4& viewProjection, Vec3 world, float width, float height)
{
    Vec4 clip = viewProjection * Vec4{world.x, world.y, world.z, 1};
    float w = clip.w != 0 ? clip.w : 1;
    return {(clip.x / w * 0.5f + 0.5f) * width, (clip.y / w * 0.5f + 0.5f) * height};
}

HexRenderer::HexRenderer() = default;

// Needs the GL context to be current. m_ready turns true only when the programs and the atlas are
// all valid, and the meshes are built only after that, so a ready renderer has everything Flush
// binds.
bool HexRenderer::Init(std::string& error)
{
    for (int key = 0; key < kPrismLooks; ++key)
    {
        const PrismLook look = PrismLook::FromKey(key);
        // Seven of the sixteen keys pass: 1, 5, 9 and 13 for tops, 2 and 10 for sides, and 15 for
        // translucent prisms. The other slots get no source, so DrawPrismFaces must not be asked
        // for them.
        if (look.Drawn())
        {
            m_prismPrograms[static_cast<std::size_t>(key)] =
                LazyProgram("hex prisms", Source(PrismConstants(look) + kPrismVertex),
                            Source(PrismConstants(look) + kPrismFragment));
        }
    }
    // Every board shows plain tops and sides, which proves the prisms' source on this driver; the decorated looks
    // are built when a level first shows them.
    bool prismsReady = true;
    for (const PrismLook look : {PrismLook{true, false, false, false}, PrismLook{false, true, false, false}})
    {
        // The && stops at the first failure, so the second look is not built and cannot replace
        // the first one's message.
        prismsReady = prismsReady && m_prismPrograms[static_cast<std::size_t>(look.Key())].Get(error).Valid();
    }
    m_shadowProgram = GlProgram::Build("contact shadows", Source(kShadowVertex), Source(kShadowFragment), error);
    m_backgroundProgram = GlProgram::Build("backdrop", Source(kBackgroundVertex), Source(kBackgroundFragment), error);
    m_ready = prismsReady && m_shadowProgram.Valid() && m_backgroundProgram.Valid();
    if (!m_ready)
    {
        return false;
    }
    m_symbols = DistanceAtlas::FromPacked("tile symbols", kSymbolLayout, kPackedSymbolTexels, error);
    m_ready = m_symbols.Valid();
    if (!m_ready)
    {
        return false;
    }
    BuildPrismMesh();
    BuildQuad();
    return true;
}

// Builds 62 vertices and 108 indices, well within 16 bits. The order of the index groups matters:
// DrawOpaquePrisms draws the first kTopIndexCount as tops and the remaining 90 as sides.
void HexRenderer::BuildPrismMesh()
{
    // Flat-shaded: each face has its own vertices so its normal stays crisp. Triangles wind counter-clockwise
    // seen from outside, which lets back faces be culled.
    std::vector<PrismVertex> vertices;
    std::vector<std::uint16_t> indices;
    // Appends a vertex and returns its index, which lets faces refer to corners as they are made.
    auto vertex = [&](Vec3 unit, Vec3 bevel, Vec3 normal)
    {
        vertices.push_back({{unit.x, unit.y, unit.z}, {bevel.x, bevel.y, bevel.z}, {normal.x, normal.y, normal.z}});
        return static_cast<std::uint16_t>(vertices.size() - 1);
    };
    // Splits a quad along its a-c diagonal; the corners must be given counter-clockwise as seen
    // from outside.
    auto quad = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    };
    const Vec3 up{0, 1, 0};
    const Vec3 down{0, -1, 0};

    std::uint16_t topCentre = vertex(up, {}, up);
    for (int k = 0; k < 6; ++k)
    {
        // The rim is pulled towards the centre by the bevel, which leaves room for the chamfer.
        // These six vertices must directly follow topCentre, since the fan below finds them at
        // topCentre + 1 + k.
        vertex(Corner(k) + up, -Corner(k), up);
    }
    for (int k = 0; k < 6; ++k)
    {
        indices.insert(indices.end(), {topCentre, static_cast<std::uint16_t>(topCentre + 1 + k),
                                       static_cast<std::uint16_t>(topCentre + 1 + (k + 1) % 6)});
    }

    // The chamfer rises from the wall top (bevel below y = 1) to the inset top face; for a bevel b the face runs
    // b up and b*cos(30) inwards, which fixes its normal.
    for (int k = 0; k < 6; ++k)
    {
        Vec3 outward = Normalize(Corner(k) + Corner(k + 1));
        // 0.8660254 is cos(30 degrees). In the plane of outward and up the face runs along
        // (-0.866, 1), and its dot product with (1, 0.866) is zero, so this vector is
        // perpendicular to it.
        Vec3 normal = Normalize(outward + up * 0.8660254f);
        // a and b use the same unit and bevel as the wall's upper corners, and c and d the same as
        // the top's rim, so the surfaces meet without gaps for any bevel while keeping separate
        // normals.
        std::uint16_t a = vertex(Corner(k) + up, down, normal);
        std::uint16_t b = vertex(Corner(k + 1) + up, down, normal);
        std::uint16_t c = vertex(Corner(k + 1) + up, -Corner(k + 1), normal);
        std::uint16_t d = vertex(Corner(k) + up, -Corner(k), normal);
        quad(a, b, c, d);
    }

    // Walls run from the foot, which has no bevel, up to one chamfer below the top.
    for (int k = 0; k < 6; ++k)
    {
        Vec3 outward = Normalize(Corner(k) + Corner(k + 1));
        std::uint16_t a = vertex(Corner(k), {}, outward);
        std::uint16_t b = vertex(Corner(k + 1), {}, outward);
        std::uint16_t c = vertex(Corner(k + 1) + up, down, outward);
        std::uint16_t d = vertex(Corner(k) + up, down, outward);
        quad(a, b, c, d);
    }

    std::uint16_t bottomCentre = vertex({}, {}, down);
    for (int k = 0; k < 6; ++k)
    {
        vertex(Corner(k), {}, down);
    }
    for (int k = 0; k < 6; ++k)
    {
        // The corners are taken in the opposite order to the top's, because this face is seen from
        // below and would otherwise be culled.
        indices.insert(indices.end(), {bottomCentre, static_cast<std::uint16_t>(bottomCentre + 1 + (k + 1) % 6),
                                       static_cast<std::uint16_t>(bottomCentre + 1 + k)});
    }
    m_prismIndexCount = static_cast<GLsizei>(indices.size());

    m_prismVertices.Upload(std::span<const PrismVertex>(vertices), GL_STATIC_DRAW);
    m_prismIndices.Upload(std::span<const std::uint16_t>(indices), GL_STATIC_DRAW);
}

// A vertex array must be bound when this runs, as it records into that array. Each attribute
// remembers the array buffer bound at the time of its call, so the mesh buffer is bound for the
// first three and the instance buffer for the rest.
void HexRenderer::DescribePrisms(const GlBuffer& instances) const
{
    m_prismVertices.Bind();
    GlVertexArray::FloatAttribute(0, 3, sizeof(PrismVertex), offsetof(PrismVertex, unit));
    GlVertexArray::FloatAttribute(1, 3, sizeof(PrismVertex), offsetof(PrismVertex, bevel));
    GlVertexArray::FloatAttribute(2, 3, sizeof(PrismVertex), offsetof(PrismVertex, normal));
    // The index buffer binding belongs to the vertex array too, so every array needs it bound here
    // and not just once at upload.
    m_prismIndices.Bind();
    instances.Bind();
    for (GLuint i = 0; i < 6; ++i)
    {
        // PrismGpu is six vec4s read in declaration order at locations 3 to 8, advancing once per
        // instance. For i = 3 that is location 6 at byte 48, the positionBevel field. Reordering
        // the struct's fields would silently feed the shader the wrong values.
        GlVertexArray::FloatAttribute(3 + i, 4, sizeof(PrismGpu), i * 4 * sizeof(float), 1);
    }
}

void HexRenderer::BuildQuad()
{
    // Counter-clockwise around the square, so the four corners can be drawn as a triangle fan.
    const std::array<float, 8> corners = {-1, -1, 1, -1, 1, 1, -1, 1};
    m_shadowVao.Bind();
    m_quadVertices.Upload(std::span<const float>(corners), GL_STATIC_DRAW);
    GlVertexArray::FloatAttribute(0, 2, 2 * sizeof(float), 0);
    // Makes room for 64 shadows up front. The two attributes below attach to whichever array
    // buffer is bound, so the instance buffer has to take over from the quad's before them.
    m_shadowInstances.Reserve(sizeof(ShadowGpu) * 64);
    GlVertexArray::FloatAttribute(1, 4, sizeof(ShadowGpu), offsetof(ShadowGpu, positionRadius), 1);
    GlVertexArray::FloatAttribute(2, 4, sizeof(ShadowGpu), offsetof(ShadowGpu, strength), 1);
    // Unbinding keeps later buffer and attribute calls from altering the shadow array by accident.
    glBindVertexArray(0);
}

// The gradient outlives a frame: neither Begin nor Flush resets it, so it is drawn in every Flush
// until ClearBackdrop.
void HexRenderer::SetBackground(Color top, Color bottom)
{
    m_hasBackground = true;
    m_backgroundTop = top;
    m_backgroundBottom = bottom;
}

void HexRenderer::ClearBackdrop()
{
    m_hasBackground = false;
}

// Call before adding anything, since it empties the queues. The matrix is kept for sorting and
// drawing, so both see the same camera.
void HexRenderer::Begin(const Mat4& viewProjection, Vec3 lightDir)
{
    m_viewProjection = viewProjection;
    // The shader's half-vector formula assumes a light direction of unit length.
    m_lightDir = Normalize(lightDir);
    // The camera position is where clip space's w vanishes; an orthographic camera only has a direction.
    Vec4 eye = viewProjection.Inverse() * Vec4{0, 0, 1, 0};
    // The product above is the point that projects to x = y = w = 0. For a perspective camera it
    // is finite, and dividing by its w gives the eye's position.
    if (std::fabs(eye.w) > 1e-6f)
    {
        m_eye[0] = eye.x / eye.w;
        m_eye[1] = eye.y / eye.w;
        m_eye[2] = eye.z / eye.w;
        m_eye[3] = 1;
    }
    else
    {
        // With an orthographic camera the result is the direction in which clip z grows, away from
        // the viewer, hence the negation. The zero in m_eye[3] cancels the world position in the
        // shader's toEye, so every vertex gets this same direction.
        Vec3 towardViewer = Normalize(Vec3{-eye.x, -eye.y, -eye.z});
        m_eye[0] = towardViewer.x;
        m_eye[1] = towardViewer.y;
        m_eye[2] = towardViewer.z;
        m_eye[3] = 0;
    }
    m_opaque.clear();
    m_translucent.clear();
    m_shadows.clear();
}

// Converts an instance to the layout the vertex shader reads and brings its values into range. The
// unused params entries stay zero from the initializer.
HexRenderer::PrismGpu HexRenderer::Pack(const PrismInstance& prism)
{
    Vec3 r = prism.rotationDegrees;
    // Most of the matrix work is skipped for prisms that are not turned.
    Mat4 rotation = (r.x != 0 || r.y != 0 || r.z != 0) ? Mat4::RotationEuler(r) : Mat4::Identity();
    PrismGpu gpu{};
    float* columns[3] = {gpu.rotation0, gpu.rotation1, gpu.rotation2};
    float scale[3] = {prism.scale.x, prism.scale.y, prism.scale.z};
    for (int c = 0; c < 3; ++c)
    {
        for (int row = 0; row < 3; ++row)
        {
            // Stored column by column, because the shader rebuilds the matrix with mat3 from three
            // column vectors.
            columns[c][row] = rotation.At(row, c);
        }
        columns[c][3] = scale[c];
    }
    gpu.positionBevel[0] = prism.position.x;
    gpu.positionBevel[1] = prism.position.y;
    gpu.positionBevel[2] = prism.position.z;
    // Only the lower bound is applied here; the shader limits the bevel from above, against the
    // prism's scale.
    gpu.positionBevel[3] = std::max(prism.bevel, 0.0f);
    gpu.color[0] = prism.color.r;
    gpu.color[1] = prism.color.g;
    gpu.color[2] = prism.color.b;
    gpu.color[3] = Clamp01(prism.color.a);
    // Symbols 0 to 10 pass, and everything else becomes -1, which LookOf and the shader both take
    // as no symbol. The shader rounds with floor(x + 0.5), which gives back -1 exactly.
    gpu.params[0] = (prism.symbol >= 0 && prism.symbol <= kLockSymbol) ? static_cast<float>(prism.symbol) : -1.0f;
    gpu.params[2] = Clamp01(prism.progress);
    return gpu;
}

// Alpha of 1 or more goes to the opaque queue, alpha between 0 and 1 to the translucent one, and a
// prism with zero or negative alpha is dropped.
void HexRenderer::AddPrism(const PrismInstance& prism)
{
    if (prism.color.a >= 1.0f)
    {
        m_opaque.push_back(Pack(prism));
    }
    else if (prism.color.a > 0.0f)
    {
        m_translucent.push_back(Pack(prism));
    }
}

void HexRenderer::AddShadow(Vec3 position, float radius, float strength)
{
    // A disc without size or strength would show nothing, so it takes no instance and is not
    // counted in the stats.
    if (radius <= 0 || strength <= 0)
    {
        return;
    }
    m_shadows.push_back({{position.x, position.y, position.z, radius}, {Clamp01(strength), 0, 0, 0}});
}

// Computes each depth once, sorts pairs of depth and prism, and copies the result back, so the
// comparison never repeats the matrix product.
void HexRenderer::SortByDepth(std::vector<PrismGpu>& prisms, bool farthestFirst) const
{
    auto depth = [this](const PrismGpu& p)
    {
        // Measures at half the prism's height, since rotation1[3] holds the y scale: a base at y =
        // 1 with height 0.2 is measured at 1.1. This tells apart stacked prisms by their middles.
        Vec4 clip = m_viewProjection *
                    Vec4{p.positionBevel[0], p.positionBevel[1] + 0.5f * p.rotation1[3], p.positionBevel[2], 1};
        return clip.w != 0 ? clip.z / clip.w : clip.z;
    };
    std::vector<std::pair<float, PrismGpu>> keyed;
    keyed.reserve(prisms.size());
    for (const PrismGpu& p : prisms)
    {
        // Negating the key gives farthest first with the same comparison, and prisms of equal
        // depth still keep the order they were added in, so ties do not flicker between frames.
        keyed.emplace_back(farthestFirst ? -depth(p) : depth(p), p);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
    {
        prisms[i] = keyed[i].second;
    }
}

// Sets the GL state it depends on instead of trusting what earlier drawing left behind. Stats are
// taken first, before the queues are cleared, and describe this one call.
void HexRenderer::Flush()
{
    m_stats = {};
    m_stats.prisms = static_cast<int>(m_opaque.size() + m_translucent.size());
    m_stats.shadows = static_cast<int>(m_shadows.size());
    if (!m_ready)
    {
        // The queues are emptied even when nothing can be drawn, so they do not carry over.
        m_opaque.clear();
        m_translucent.clear();
        m_shadows.clear();
        return;
    }
    glEnable(GL_DEPTH_TEST);
    // The backdrop is drawn at depth 1, equal to a depth buffer cleared to 1, so GL_LESS would
    // reject it.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // Nearest first: the depth test then rejects hidden faces (the tiles under a stack's top) before shading.
    SortByDepth(m_opaque, false);
    DrawOpaquePrisms();
    // The backdrop comes after the opaque prisms, so the depth test skips the pixels they cover.
    if (m_hasBackground)
    {
        DrawBackground();
    }
    if (!m_shadows.empty())
    {
        // Shadows blend over whatever is already in the colour buffer, so they need the opaque
        // prisms and the backdrop in place first.
        DrawShadows();
    }
    if (!m_translucent.empty())
    {
        // Translucent prisms blend correctly only when the farther ones are drawn first.
        SortByDepth(m_translucent, true);
        SetPremultipliedBlending();
        // Translucent prisms are still hidden by opaque ones but write no depth themselves, so one
        // cannot cut a hole in another.
        glDepthMask(GL_FALSE);
        // Their faces keep together, each prism over the farther ones, so one program draws them all.
        m_translucentRuns.Bind(0, [this](const GlBuffer& b) { DescribePrisms(b); })
            .Upload(std::span<const PrismGpu>(m_translucent));
        DrawPrismFaces(PrismLook::Everything(), 0, m_prismIndexCount, m_translucent.size());
    }

    // Depth writes must be back on at the end: glClear respects the mask, and with it off the next
    // clear would leave the old depths standing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    m_opaque.clear();
    m_translucent.clear();
    m_shadows.clear();
}

void HexRenderer::DrawBackground()
{
    // Drawing the opaque prisms leaves culling enabled, so it is switched off here.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    m_backgroundProgram.Use();
    SetColour(m_backgroundProgram.Uniform("u_top"), m_backgroundTop);
    SetColour(m_backgroundProgram.Uniform("u_bottom"), m_backgroundBottom);
    glUniform1f(m_backgroundProgram.Uniform("u_bands"), static_cast<float>(kBackdropBands));
    // The strip reads no attributes: its corners come from the vertex number.
    m_backdropVao.Bind();
    // Eight bands have nine edges of two vertices each, so 18 vertices; the last edge gives t = 1,
    // the top of the screen.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (kBackdropBands + 1));
    ++m_stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// Reads the packed values, after Pack has clamped them. Tops and sides are always set, so two keys
// differ only by their decorations.
HexRenderer::PrismLook HexRenderer::LookOf(const PrismGpu& prism)
{
    return {true, true, prism.params[2] > 0.0f, prism.params[0] >= 0.0f};
}

// Expects m_opaque sorted nearest first. The partitions leave up to four groups, in the order
// plain, symbols, progress, both, so there are at most eight draw calls.
void HexRenderer::DrawOpaquePrisms()
{
    if (m_opaque.empty())
    {
        return;
    }
    // Prisms that show the same decorations draw together, each group still nearest first; the depth test makes
    // the order between groups invisible.
    std::stable_partition(m_opaque.begin(), m_opaque.end(), [](const PrismGpu& p) { return !LookOf(p).progress; });
    // The boundary between the two halves; without any progress it is the end, and the second
    // partition below has nothing to do.
    auto withProgress =
        std::find_if(m_opaque.begin(), m_opaque.end(), [](const PrismGpu& p) { return LookOf(p).progress; });
    std::stable_partition(m_opaque.begin(), withProgress, [](const PrismGpu& p) { return !LookOf(p).symbols; });
    std::stable_partition(withProgress, m_opaque.end(), [](const PrismGpu& p) { return !LookOf(p).symbols; });

    std::size_t group = 0;
    for (std::size_t first = 0; first < m_opaque.size(); ++group)
    {
        const PrismLook look = LookOf(m_opaque[first]);
        std::size_t end = first + 1;
        while (end < m_opaque.size() && LookOf(m_opaque[end]).Key() == look.Key())
        {
            ++end;
        }
        // Each group has its own array and instance buffer, so uploading one group does not
        // overwrite another's data in the same frame.
        m_opaqueRuns.Bind(group, [this](const GlBuffer& b) { DescribePrisms(b); })
            .Upload(std::span<const PrismGpu>(m_opaque).subspan(first, end - first));
        DrawPrismFaces({true, false, look.progress, look.symbols}, 0, kTopIndexCount, end - first);
        // Progress is forced off because sides never show it and no sides-only program with it
        // exists. A group with both decorations thus uses key 13 for its tops and key 10 for its
        // sides.
        DrawPrismFaces({false, true, false, look.symbols}, kTopIndexCount, m_prismIndexCount - kTopIndexCount,
                       end - first);
        first = end;
    }
}

// Draws a range of the mesh's indices for the vertex array the caller has bound. The uniforms are
// set on every call because each look has its own program, and uniform values belong to the
// program.
void HexRenderer::DrawPrismFaces(const PrismLook& look, GLsizei firstIndex, GLsizei indexCount, std::size_t instances)
{
    // A decorated look is built on its first use here. If that fails its faces are left out and
    // not counted, while the rest of the frame goes on.
    const GlProgram& program = m_prismPrograms[static_cast<std::size_t>(look.Key())].Get();
    if (!program.Valid())
    {
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    program.Use();
    glUniformMatrix4fv(program.Uniform("u_viewProjection"), 1, GL_FALSE, m_viewProjection.m);
    glUniform3f(program.Uniform("u_lightDir"), m_lightDir.x, m_lightDir.y, m_lightDir.z);
    glUniform4fv(program.Uniform("u_eye"), 1, m_eye);
    SetColour(program.Uniform("u_light"), m_lighting.light);
    SetColour(program.Uniform("u_sky"), m_lighting.skyAmbient);
    SetColour(program.Uniform("u_groundAmbient"), m_lighting.groundAmbient);
    glUniform1f(program.Uniform("u_rim"), m_lighting.rim);
    glUniform1f(program.Uniform("u_specular"), m_lighting.specular);
    const Vec2 perUnit = m_symbols.UvPerUnit();
    glUniform4f(program.Uniform("u_symbolCells"), static_cast<float>(m_symbols.Columns()),
                static_cast<float>(m_symbols.Rows()), perUnit.x, perUnit.y);
    glUniform2f(program.Uniform("u_symbolField"), kSymbolLayout.range, 0.5f * kSymbolLayout.cellUnits);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_symbols.Texture().Id());
    glUniform1i(program.Uniform("u_symbols"), 0);

    // With an index buffer bound, the pointer argument is a byte offset: the sides start at index
    // 18, which is byte 36.
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(static_cast<std::size_t>(firstIndex) * sizeof(std::uint16_t)),
                            static_cast<GLsizei>(instances));
    ++m_stats.drawCalls;
    ++m_stats.prismDrawCalls;
}

void HexRenderer::DrawShadows()
{
    SetPremultipliedBlending();
    glDisable(GL_CULL_FACE);
    // Without depth writes, overlapping discs at the same height all blend instead of one hiding
    // part of another. Flush turns writes on again afterwards.
    glDepthMask(GL_FALSE);
    // Pulls the discs towards the camera so they win against the surface they lie on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    m_shadowProgram.Use();
    glUniformMatrix4fv(m_shadowProgram.Uniform("u_viewProjection"), 1, GL_FALSE, m_viewProjection.m);
    SetColour(m_shadowProgram.Uniform("u_shadow"), m_lighting.shadow);
    m_shadowVao.Bind();
    m_shadowInstances.Upload(std::span<const ShadowGpu>(m_shadows));
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(m_shadows.size()));
    ++m_stats.drawCalls;
    // The offset must not reach the translucent prisms drawn next, which would be pulled forward
    // too.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

} // namespace tessera::gfx
