// Pixel tests of the drawing layer: they render into a hidden window and read the result back, so they exercise
// the real shaders on the real driver. Without a display (no X server) the GL tests skip themselves, or fail
// under ./test.

#include "DisplayRequired.h"
#include "app/gfx/Canvas2D.h"
#include "app/gfx/Font.h"
#include "app/gfx/Gl.h"
#include "app/gfx/GlWindow.h"
#include "app/gfx/HexRenderer.h"
#include "app/gfx/ReleasePages.h"
#include "app/gfx/RenderTarget.h"
#include "engine/Log.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tessera::gfx
{
namespace
{

// Draws small scenes with the prism renderer, the 2D canvas and the fonts, then asserts on single
// pixels, pixel counts and draw-call counts. A drawing test calls Init, then Begin, the Add or
// Draw calls, and Flush or End, and only then builds a Frame, which copies the framebuffer.
// Frame::At answers single probes, while Mask turns the frame into one flag per pixel for
// CountSet, CountDifferent and Bounds. Tests on the GfxTest fixture share one window and its GL
// state; the plain TEST cases use neither. Probe positions written as bare numbers assume this
// size of 256.
constexpr int kSize = 256;
// Tests that load these absolute paths fail, rather than skip, on a machine without the DejaVu
// fonts.
const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Channels are bytes widened to int, so a sum of three (up to 765) or a negative difference needs
// no cast.
struct Rgba
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

// Rounds to the nearest byte after clamping, so 0.05 gives 12.75 and then 13, and values outside
// 0..1 saturate instead of wrapping.
int ToByte(float channel)
{
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Pixels of one frame, addressed like the game addresses the screen: x right, y up from the bottom row.
class Frame
{
public:
    // The pixels are copied here, so a Frame must be built after the drawing is flushed and does
    // not follow later drawing.
    Frame() : m_pixels(ReadPixels(kSize, kSize)) {}

    // The buffer starts with the top row, so y is flipped: At(0, 0) reads byte 255 * 256 * 4 =
    // 261120, the start of the last row. Nothing checks the range; x and y must both lie in
    // 0..255.
    Rgba At(int x, int y) const
    {
        std::size_t i = (static_cast<std::size_t>(kSize - 1 - y) * kSize + static_cast<std::size_t>(x)) * 4;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]};
    }

    // Pixels of the window differing from `background` by more than `tolerance` in any channel.
    std::vector<bool> Mask(Rgba background, int tolerance = 24) const
    {
        // The mask is stored bottom row first, unlike m_pixels, so index y * kSize + x has y
        // pointing up and the second half of the mask is the upper half of the window.
        std::vector<bool> mask(static_cast<std::size_t>(kSize) * kSize);
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                Rgba p = At(x, y);
                // Alpha is left out of the comparison. A difference of exactly the tolerance still
                // counts as background.
                mask[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)] =
                    std::abs(p.r - background.r) > tolerance || std::abs(p.g - background.g) > tolerance ||
                    std::abs(p.b - background.b) > tolerance;
            }
        }
        return mask;
    }

private:
    std::vector<std::uint8_t> m_pixels;
};

int CountSet(const std::vector<bool>& mask)
{
    return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

// Walks the length of a, so b must be at least as long; the masks compared here all have kSize *
// kSize entries.
int CountDifferent(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int different = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        different += a[i] != b[i] ? 1 : 0;
    }
    return different;
}

// Inclusive pixel bounds that start inverted, so the first set pixel replaces all four. An empty
// mask leaves them that way and gives a width of -1 - 256 = -257, which passes any upper limit;
// tests therefore check the ink count as well.
struct Box
{
    int minX = kSize;
    int minY = kSize;
    int maxX = -1;
    int maxY = -1;
};

Box Bounds(const std::vector<bool>& mask)
{
    Box box;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            if (mask[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)])
            {
                box = {std::min(box.minX, x), std::min(box.minY, y), std::max(box.maxX, x), std::max(box.maxY, y)};
            }
        }
    }
    return box;
}

// Alpha is not compared. The tolerance is in byte steps, for each channel on its own.
void ExpectColourNear(Rgba actual, Color expected, int tolerance, const std::string& where)
{
    EXPECT_NEAR(actual.r, ToByte(expected.r), tolerance) << where;
    EXPECT_NEAR(actual.g, ToByte(expected.g), tolerance) << where;
    EXPECT_NEAR(actual.b, ToByte(expected.b), tolerance) << where;
}

// Owns the one window that every test of the suite draws into. GL state therefore carries over
// from test to test; SetUp restores only the viewport, the depth mask, the clear colour and the
// cleared buffers.
class GfxTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (glfwInit() != GLFW_TRUE)
        {
            // Returning early leaves s_window null, which is what SetUp tests; the reason is kept
            // for it to report with each test.
            s_skipReason = "no display for an OpenGL ES window";
            return;
        }
        WindowOptions options;
        options.width = kSize;
        options.height = kSize;
        options.visible = false;
        s_window = CreateEsWindow(options, s_skipReason);
    }

    static void TearDownTestSuite()
    {
        if (s_window != nullptr)
        {
            glfwDestroyWindow(s_window);
            s_window = nullptr;
        }
        // Runs even when glfwInit failed, which GLFW allows: terminating an uninitialised library
        // does nothing.
        glfwTerminate();
    }

    void SetUp() override
    {
        if (s_window == nullptr)
        {
            app::testing::NoWindow(s_skipReason);
            return;
        }
        int width = 0;
        int height = 0;
        // Window size and framebuffer size differ on a scaled display. The probes count
        // framebuffer pixels, so a mismatch stops the test here instead of failing later on
        // colours.
        glfwGetFramebufferSize(s_window, &width, &height);
        ASSERT_EQ(width, kSize);
        ASSERT_EQ(height, kSize);
        glViewport(0, 0, kSize, kSize);
        Clear(m_clear);
    }

    static void Clear(Color colour)
    {
        // glClear obeys the depth mask. If earlier drawing left depth writes off, the old depths
        // would survive the clear and hide parts of the next scene.
        glDepthMask(GL_TRUE);
        // The colour's own alpha is ignored; the cleared window is always opaque.
        glClearColor(colour.r, colour.g, colour.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Looks straight down, so the up vector has to be -z: the usual +y would be parallel to the
    // view direction. World x runs right, -z runs up the screen, and one unit covers 128 /
    // halfExtent pixels, for example 32 when halfExtent is 4.
    static Mat4 TopDownCamera(float halfExtent)
    {
        return Mat4::Orthographic(-halfExtent, halfExtent, -halfExtent, halfExtent, 0.1f, 50) *
               Mat4::LookAt({0, 20, 0}, {0, 0, 0}, {0, 0, -1});
    }

    // Looks at the origin from above and in front, so both the top face and the walls towards +z
    // are visible. The aspect of 1 matches the square window.
    static Mat4 TiltedCamera()
    {
        return Mat4::Perspective(40, 1, 0.5f, 100) * Mat4::LookAt({0, 9, 7}, {0, 0, 0}, {0, 1, 0});
    }

    // Truncates to the pixel holding the point, in the y-up coordinates Frame::At takes. The point
    // must be in view, or the indices fall outside the frame.
    static std::array<int, 2> Project(const Mat4& viewProjection, Vec3 world)
    {
        Vec2 screen = WorldToScreen(viewProjection, world, kSize, kSize);
        return {static_cast<int>(screen.x), static_cast<int>(screen.y)};
    }

    Color m_clear{0.05f, 0.05f, 0.08f, 1};
    // The bytes m_clear turns into: 0.05 * 255 = 12.75 becomes 13 and 0.08 * 255 = 20.4 becomes
    // 20. Change both together, or every mask taken against this background goes wrong.
    Rgba m_clearBytes{13, 13, 20, 255};

    static inline GLFWwindow* s_window = nullptr;
    static inline std::string s_skipReason;
};

// The prism stands on its position: its height is 0.22, so the top face lies at y = 0.22, where
// the tests aim their probes. The 0.9 is the distance from centre to corner.
PrismInstance Tile(Vec3 position, Color colour)
{
    PrismInstance tile;
    tile.position = position;
    tile.scale = {0.9f, 0.22f, 0.9f};
    tile.color = colour;
    return tile;
}

TEST_F(GfxTest, EachRunKeepsTheVertexArrayItWasFirstGiven)
{
    // A software renderer compiles vertex shaders again for arrays that change after drawing, so every frame's
    // runs must come back to arrays described once.
    GlRunArrays runs;
    int described = 0;
    auto describe = [&described](const GlBuffer&) { ++described; };
    // Asks GL for the bound array, since Bind returns only the buffer.
    auto boundArray = []
    {
        GLint id = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &id);
        return id;
    };
    std::vector<GLint> arrays;
    std::vector<GLuint> buffers;
    for (std::size_t run = 0; run < 3; ++run)
    {
        buffers.push_back(runs.Bind(run, describe).Id());
        arrays.push_back(boundArray());
    }
    EXPECT_EQ(described, 3);
    EXPECT_NE(arrays[0], arrays[1]);
    EXPECT_NE(buffers[1], buffers[2]);
    // Coming back out of order shows that an array belongs to its run index and not to the order
    // of the calls.
    for (std::size_t run : {2u, 0u, 1u})
    {
        EXPECT_EQ(runs.Bind(run, describe).Id(), buffers[run]) << "run " << run;
        EXPECT_EQ(boundArray(), arrays[run]) << "run " << run;
    }
    EXPECT_EQ(described, 3) << "a later frame describes no array again";
    // Runs 0 to 2 exist, so the first of these binds creates 3, 4 and 5, which takes the count
    // from 3 to 6; the second bind finds run 5 already there.
    EXPECT_EQ(runs.Bind(5, describe).Id(), runs.Bind(5, describe).Id());
    EXPECT_EQ(described, 6) << "a frame with more runs makes the arrays it skipped too";
    // Unbinds the last array so that later GL calls in this shared context cannot alter it by
    // accident.
    glBindVertexArray(0);
}

TEST_F(GfxTest, PrismTopShowsItsBaseColourAtTheProjectedCentre)
{
    HexRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    // A reddish, a blue and a green colour each have a different strongest channel, so swapped or
    // dropped channels would show.
    const Color colours[] = {{0.95f, 0.42f, 0.42f, 1}, {0.36f, 0.72f, 0.94f, 1}, {0.30f, 0.55f, 0.25f, 1}};
    for (Color colour : colours)
    {
        Clear(m_clear);
        Mat4 viewProjection = TiltedCamera();
        renderer.Begin(viewProjection, {-0.3f, -1, -0.4f});
        renderer.AddPrism(Tile({0, 0, 0}, colour));
        renderer.Flush();

        Frame frame;
        auto [x, y] = Project(viewProjection, {0, 0.22f, 0});
        // Under a high light the top face shows about the colour the designer picked.
        ExpectColourNear(frame.At(x, y), colour, 14, "top face centre");
        // The middle of one wall: 0.11 is half the height, and the distance from the axis is
        // sqrt(0.39² + 0.675²), about 0.78, which is 0.9 * cos 30°, the distance from a hexagon's
        // centre to its side.
        auto [wallX, wallY] = Project(viewProjection, {0.39f, 0.11f, 0.675f});
        Rgba wall = frame.At(wallX, wallY);
        EXPECT_LT(wall.r + wall.g + wall.b, frame.At(x, y).r + frame.At(x, y).g + frame.At(x, y).b)
            << "the front wall is shaded darker than the top";
        ExpectColourNear(frame.At(2, 2), m_clear, 1, "background corner");
    }
}

TEST_F(GfxTest, PrismBatchIsAFewDrawCallsWhateverTheCount)
{
    HexRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    renderer.Begin(TopDownCamera(25), {0, -1, 0});
    for (int i = 0; i < 500; ++i)
    {
        // Lays out 25 columns by 20 rows at a spacing of 2, so x runs from -24 to 24 and z from
        // -20 to 18, all within the camera's half extent of 25.
        float x = static_cast<float>(i % 25) * 2.0f - 24;
        float z = static_cast<float>(i / 25) * 2.0f - 20;
        PrismInstance tile = Tile({x, 0, z}, {0.9f, 0.8f, 0.3f, 1});
        // Cycling through the symbols shows that they do not split the batch.
        tile.symbol = i % kSymbolCount;
        renderer.AddPrism(tile);
    }
    renderer.Flush();
    EXPECT_EQ(renderer.Stats().prisms, 500);
    EXPECT_EQ(renderer.Stats().prismDrawCalls, 2) << "the tops, then the sides";
    EXPECT_EQ(renderer.DrawCalls(), 2);
    // At 5.12 pixels a unit, one hexagon covers about 55 pixels, so 500 of them cover about
    // 27,600, against the 21,845 asked for.
    EXPECT_GT(CountSet(Frame().Mask(m_clearBytes)), kSize * kSize / 3) << "the prisms cover the window";

    // Shadows and translucent previews are one batch each on top.
    renderer.Begin(TopDownCamera(25), {0, -1, 0});
    for (int i = 0; i < 500; ++i)
    {
        Vec3 position{static_cast<float>(i % 25) - 12, 0, static_cast<float>(i / 25) - 10};
        // Opaque and half-transparent prisms alternate in the order they are added, so reaching
        // three draws means the renderer sorts them into groups and does not follow the order of
        // the calls.
        PrismInstance preview = Tile(position, {0.4f, 0.6f, 0.9f, i % 2 == 0 ? 1.0f : 0.5f});
        renderer.AddPrism(preview);
        renderer.AddShadow(position, 1, 0.5f);
    }
    renderer.Flush();
    EXPECT_EQ(renderer.Stats().prismDrawCalls, 3) << "opaque tops and sides, then every translucent face";
    // The three prism draws plus one for all 500 shadows. The counts belong to the latest Begin,
    // or the two draws of the first frame would be included.
    EXPECT_EQ(renderer.DrawCalls(), 4);
}

// Seen from the side, where the top face is hidden, a stack's colours still differ by the marks on their sides.
TEST_F(GfxTest, SideFacesCarryEachColoursOwnMarks)
{
    HexRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    const Color colour{0.35f, 0.55f, 0.85f, 1};
    // The eye is at height 1.2, exactly the height of the tile below, so the top face is seen
    // edge-on and cannot add to the differences.
    const Mat4 side = Mat4::Perspective(30, 1, 0.5f, 100) * Mat4::LookAt({0, 1.2f, 9}, {0, 0.6f, 0}, {0, 1, 0});
    auto render = [&](int symbol)
    {
        Clear(m_clear);
        renderer.Begin(side, {0.3f, -1, -0.5f});
        PrismInstance tall = Tile({0, 0, 0}, colour);
        tall.scale = {1.6f, 1.2f, 1.6f}; // a tile seen large, so its side is many pixels high
        tall.symbol = symbol;
        renderer.AddPrism(tall);
        renderer.Flush();
        Frame frame;
        // The reference is one fixed pixel of the side and not the backdrop. The mask therefore
        // also holds the background and any strong shading, which the comparison with the plain
        // render removes.
        return frame.Mask(frame.At(kSize / 2, kSize / 2 - 4), 30);
    };
    std::vector<bool> plain = render(kNoSymbol);
    std::vector<std::vector<bool>> marks;
    for (int symbol = 0; symbol < kSymbolCount; ++symbol)
    {
        std::vector<bool> mask = render(symbol);
        std::vector<bool> mark(mask.size());
        // Exclusive or: what the plain tile shows as well cancels out, and only pixels changed by
        // the symbol remain.
        std::transform(mask.begin(), mask.end(), plain.begin(), mark.begin(), [](bool a, bool b) { return a != b; });
        EXPECT_GT(CountSet(mark), 40) << "colour " << symbol << " marks its sides";
        marks.push_back(std::move(mark));
    }
    for (int a = 0; a < kSymbolCount; ++a)
    {
        for (int b = a + 1; b < kSymbolCount; ++b)
        {
            std::vector<bool> apart(marks[static_cast<std::size_t>(a)].size());
            std::transform(marks[static_cast<std::size_t>(a)].begin(), marks[static_cast<std::size_t>(a)].end(),
                           marks[static_cast<std::size_t>(b)].begin(), apart.begin(),
                           [](bool x, bool y) { return x != y; });
            EXPECT_GT(CountSet(apart), 40) << "colours " << a << " and " << b << " mark their sides alike";
        }
    }
}

TEST_F(GfxTest, TopFaceSymbolsAreTellApartAtTwentyPixels)
{
    HexRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    const Color colour{0.95f, 0.78f, 0.30f, 1};
    // A cell 48 px across leaves each symbol about 20 px.
    const float halfExtent = 0.9f * kSize / 48.0f;
    // The scale follows from halfExtent = 0.9 * 256 / 48 = 4.8: one unit is 256 / 9.6 = 26.7
    // pixels, so the 0.9 corner radius is 24 pixels and the cell is 48 across.
    auto render = [&](int symbol)
    {
        Clear(m_clear);
        renderer.Begin(TopDownCamera(halfExtent), {0, -1, 0});
        PrismInstance tile = Tile({0, 0, 0}, colour);
        tile.symbol = symbol;
        renderer.AddPrism(tile);
        renderer.Flush();
        Frame frame;
        // The reference pixel lies 16 pixels right of the centre: outside a symbol about 10 pixels
        // in radius, yet inside the top face, whose sides are 24 * cos 30° = 20.8 pixels away.
        return frame.Mask(frame.At(kSize / 2 + 16, kSize / 2), 40);
    };
    std::vector<bool> plain = render(kNoSymbol);
    std::vector<std::vector<bool>> inks;
    for (int symbol = 0; symbol < kSymbolCount; ++symbol)
    {
        std::vector<bool> mask = render(symbol);
        std::vector<bool> ink(mask.size());
        std::transform(mask.begin(), mask.end(), plain.begin(), ink.begin(), [](bool a, bool b) { return a != b; });
        // Only the top face: the side faces at the silhouette carry the colour's side marks.
        for (std::size_t i = 0; i < ink.size(); ++i)
        {
            // The cast comes before the subtraction because i is unsigned; index 0 has to give
            // -128 and not a huge number.
            int dx = static_cast<int>(i % kSize) - kSize / 2;
            int dy = static_cast<int>(i / kSize) - kSize / 2;
            // A circle of 18 pixels fits within the 20.8 pixels to the nearest side, so it leaves
            // out every wall pixel while keeping the whole symbol.
            ink[i] = ink[i] && dx * dx + dy * dy <= 18 * 18;
        }
        Box box = Bounds(ink);
        // This also guards the two size checks below, which an empty box would pass.
        EXPECT_GT(CountSet(ink), 60) << "symbol " << symbol << " leaves a mark";
        EXPECT_LE(box.maxX - box.minX, 22) << "symbol " << symbol << " is about 20 px";
        EXPECT_LE(box.maxY - box.minY, 22) << "symbol " << symbol << " is about 20 px";
        inks.push_back(std::move(ink));
    }
    for (int a = 0; a < kSymbolCount; ++a)
    {
        for (int b = a + 1; b < kSymbolCount; ++b)
        {
            EXPECT_GT(CountDifferent(inks[a], inks[b]), 30) << "symbols " << a << " and " << b << " look alike";
        }
    }
}

TEST_F(GfxTest, ProgressSweepsClockwiseFromTwelveOClock)
{
    HexRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    Mat4 viewProjection = TopDownCamera(1.2f);
    renderer.Begin(viewProjection, {0, -1, 0});
    PrismInstance lock = Tile({0, 0, 0}, {0.35f, 0.33f, 0.42f, 1});
    // A quarter of the full turn, so the filled part should span 0° to 90° clockwise from the top
    // of the screen.
    lock.progress = 0.25f;
    renderer.AddPrism(lock);
    renderer.Flush();

    Frame frame;
    auto brightness = [&](Vec3 world)
    {
        auto [x, y] = Project(viewProjection, world);
        Rgba p = frame.At(x, y);
        return p.r + p.g + p.b;
    };
    // A quarter filled covers the upper-right quadrant only (-z is away from the camera, up on screen).
    int filled = brightness({0.35f, 0.22f, -0.35f});
    // The bright probe sits at 45°, the middle of the filled quarter. The upper-left probe would
    // be filled if the sweep ran anticlockwise, and the lower-right one if it began at three
    // o'clock. The margin of 60 is summed over three channels.
    EXPECT_GT(filled, brightness({-0.35f, 0.22f, -0.35f}) + 60);
    EXPECT_GT(filled, brightness({0.35f, 0.22f, 0.35f}) + 60);
}

TEST_F(GfxTest, BackdropAndContactShadowLayerUp)
{
    HexRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    const Color sky{0.80f, 0.85f, 0.98f, 1};
    const Color floor{0.95f, 0.90f, 0.92f, 1};
    renderer.SetBackground(sky, floor);
    Mat4 viewProjection = TopDownCamera(4);
    renderer.Begin(viewProjection, {0, -1, 0});
    renderer.AddShadow({1.5f, 0, 0}, 1, 0.8f);
    renderer.Flush();
    // One draw for the backdrop and one for the shadow; with no prisms added, the prism passes
    // cost nothing.
    EXPECT_EQ(renderer.DrawCalls(), 2);

    Frame frame;
    // The first background colour belongs to the top row and the second to the bottom row;
    // swapping the arguments would fail both checks.
    ExpectColourNear(frame.At(kSize / 2, kSize - 1), sky, 3, "backdrop top");
    ExpectColourNear(frame.At(kSize / 2, 0), floor, 3, "backdrop bottom");
    auto brightness = [&](Vec3 world)
    {
        auto [x, y] = Project(viewProjection, world);
        Rgba p = frame.At(x, y);
        return p.r + p.g + p.b;
    };
    // The two points share a row of the backdrop's gradient; only the shadow falls on one of them.
    EXPECT_LT(brightness({1.5f, 0, 0}), brightness({-1.5f, 0, 0}) - 150) << "the shadow darkens the backdrop";
    // The shadow is centred 1.7 units from the nearer of these two points, so both must show the
    // bare gradient of their shared row.
    EXPECT_NEAR(brightness({-1.5f, 0, 0}), brightness({-0.2f, 0, 0}), 3) << "away from it the backdrop is even";
}

TEST_F(GfxTest, MultisampledTargetSmoothsPrismSilhouettes)
{
    HexRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    // Without a bevel and lit from straight above, the top face is one flat colour: any pixel between it and the
    // background is an edge blended by multisampling.
    auto partialPixels = [&](int samples)
    {
        RenderTarget target = RenderTarget::Create(kSize, kSize, samples, error);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // returns an int.
        EXPECT_TRUE(target.Valid()) << error;
        target.Bind();
        // Clearing after Bind clears the target and not the window. Black behind a white prism
        // makes any blended edge pixel stand out.
        Clear({0, 0, 0, 1});
        renderer.Begin(TopDownCamera(1.5f), {0, -1, 0});
        PrismInstance prism = Tile({0, 0, 0}, {1, 1, 1, 1});
        prism.bevel = 0;
        renderer.AddPrism(prism);
        renderer.Flush();
        target.Resolve();
        // Read straight after Resolve, while the resolved image is still the one being read; the
        // window's framebuffer is bound again only afterwards, for whatever draws next.
        Frame frame;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kSize, kSize);
        int partial = 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                int r = frame.At(x, y).r;
                // Strictly between near-black and near-white. Background and top face fall outside
                // the range, which leaves only blended edge pixels.
                partial += r > 20 && r < 235 ? 1 : 0;
            }
        }
        EXPECT_GT(frame.At(kSize / 2, kSize / 2).r, 235) << samples << " samples: the prism is drawn";
        return partial;
    };
    EXPECT_EQ(partialPixels(1), 0);
    // At 85.3 pixels a unit the hexagon's sides are about 77 pixels long, so the outline runs for
    // about 460 pixels and fewer than half of them need to be blended.
    EXPECT_GT(partialPixels(4), 200) << "the hexagon's outline is anti-aliased";
    // A target of zero width is refused through Valid, with no exception.
    EXPECT_FALSE(RenderTarget::Create(0, 10, 4, error).Valid());
}

TEST_F(GfxTest, RoundedRectFillsCornersAndBorderAtTheirPixels)
{
    Canvas2D canvas;
    std::string error;
    ASSERT_TRUE(canvas.Init(error)) << error;
    const Color fill{0.2f, 0.6f, 0.9f, 1};
    const Color border{1, 1, 1, 1};
    canvas.Begin(kSize, kSize);
    // Rectangles are x, y, width, height with y up, so this one spans 40..200 by 20..120. Its two
    // fill colours are equal, which makes it a flat box and not a gradient.
    canvas.DrawBox({40, 20, 160, 100}, {fill, fill, 30, 4, border});
    canvas.DrawBox({40, 160, 160, 60}, BoxStyle::Gradient({1, 1, 1, 1}, {0, 0, 0, 1}, 8));
    canvas.End();
    EXPECT_EQ(canvas.DrawCalls(), 2) << "a flat fill and a gradient draw with programs of their own";

    Frame frame;
    ExpectColourNear(frame.At(120, 70), fill, 2, "fill centre");
    // The corner's arc is centred at (70, 50) with radius 30. This pixel lies about 41 from that
    // centre, so the background must show through.
    ExpectColourNear(frame.At(41, 21), m_clear, 2, "cut-off corner");
    // The 4-pixel border lies inside the rectangle, over x = 40..44: x = 42 is border and x = 48
    // is already fill.
    ExpectColourNear(frame.At(42, 70), border, 2, "left border");
    ExpectColourNear(frame.At(48, 70), fill, 2, "just inside the border");
    ExpectColourNear(frame.At(120, 122), m_clear, 2, "above the rect");
    EXPECT_GT(frame.At(120, 215).r, 235) << "gradient top";
    EXPECT_LT(frame.At(120, 161).r, 70) << "gradient bottom";
    // Halfway is mixed in linear light, which shows as sRGB 186 rather than a muddy 128.
    EXPECT_NEAR(frame.At(120, 189).r, 186, 6) << "gradient middle";
}

TEST_F(GfxTest, KindsDrawnOneAfterAnotherKeepTheirOwnLooks)
{
    Canvas2D canvas;
    std::string error;
    ASSERT_TRUE(canvas.Init(error)) << error;
    const Color white{1, 1, 1, 1};
    const Color green{0, 1, 0, 1};
    canvas.Begin(kSize, kSize);
    canvas.DrawShadow({30, 30, 80, 80}, 8, 20, white);
    canvas.DrawBox({150, 30, 80, 80}, BoxStyle::Gradient(white, {0, 0, 0, 1}));
    canvas.DrawLine({140, 200}, {240, 200}, 6, green);
    canvas.DrawRing({60, 200}, 30, 6, green);
    // The flat box comes last, after a gradient box: they are different kinds, so it adds a fifth
    // draw.
    canvas.FillRect({0, 0, 10, 10}, white);
    canvas.End();
    EXPECT_EQ(canvas.DrawCalls(), 5);

    Frame frame;
    ExpectColourNear(frame.At(70, 70), white, 2, "inside the shadow");
    // A quarter of the shadow's colour where its rectangle ends; a box would be half covered there.
    EXPECT_NEAR(frame.At(70, 110).r, 73, 12) << "the shadow's soft edge";
    EXPECT_GT(frame.At(190, 105).r, 235) << "gradient top";
    EXPECT_LT(frame.At(190, 32).r, 80) << "gradient bottom";
    ExpectColourNear(frame.At(190, 200), green, 2, "the line's middle");
    ExpectColourNear(frame.At(60, 200), m_clear, 2, "the ring's empty centre");
    // The stroke is centred on the radius: a ring of radius 30 and width 6 covers 27 to 33 from
    // its centre, and this pixel is about 30 away.
    ExpectColourNear(frame.At(90, 200), green, 2, "on the ring");
    ExpectColourNear(frame.At(5, 5), white, 2, "the box of one colour");
}

TEST_F(GfxTest, ClipLimitsDrawingWithoutBreakingTheBatch)
{
    Canvas2D canvas;
    std::string error;
    ASSERT_TRUE(canvas.Init(error)) << error;
    const Color red{1, 0, 0, 1};
    canvas.Begin(kSize, kSize);
    canvas.PushClip({50, 50, 100, 100});
    canvas.PushClip({0, 0, 120, 256}); // nested clips intersect: 50..120 x 50..150
    canvas.FillRect({0, 0, 256, 256}, red);
    canvas.DrawIcon(Icon::Star, {200, 200}, 40, red); // wholly clipped away before reaching the GPU
    // Each push needs its pop. With a clip left on the stack, the icons, the ring and the line
    // below would be cut as well.
    canvas.PopClip();
    canvas.PopClip();
    for (int i = 0; i < kIconCount; ++i)
    {
        // Icons 16 wide at steps of 18 do not overlap, so they can form one run.
        canvas.DrawIcon(static_cast<Icon>(i), {static_cast<float>(10 + i * 18), 240}, 16, {1, 1, 1, 1});
    }
    canvas.DrawRing({220, 40}, 20, 4, {0, 1, 0, 1}, 0.5f);
    canvas.DrawLine({160, 100}, {250, 120}, 3, {0, 1, 0, 1});
    canvas.End();
    EXPECT_EQ(canvas.DrawCalls(), 4) << "one draw for each run of one kind: box, icons, ring, line";
    // Only the star counts as culled: it spans 180..220 on both axes, entirely outside the 50..120
    // by 50..150 clip.
    EXPECT_EQ(canvas.Stats().culled, 1);

    Frame frame;
    ExpectColourNear(frame.At(60, 60), red, 1, "inside both clips");
    ExpectColourNear(frame.At(118, 148), red, 1, "inside both clips, near their corner");
    ExpectColourNear(frame.At(125, 100), m_clear, 1, "outside the inner clip");
    // This point is inside the second rectangle but above the first one's top at 150. It would be
    // red if a nested clip replaced its parent instead of intersecting with it.
    ExpectColourNear(frame.At(100, 155), m_clear, 1, "outside the outer clip");
    ExpectColourNear(frame.At(45, 100), m_clear, 1, "left of both clips");
}

TEST_F(GfxTest, ShapesOfAKindShareADrawUnlessSomethingBetweenCoversThem)
{
    Canvas2D canvas;
    std::string error;
    ASSERT_TRUE(canvas.Init(error)) << error;
    const Color red{1, 0, 0, 1};
    const Color green{0, 1, 0, 1};
    const Color blue{0, 0, 1, 1};
    // Badges and their rings side by side, as the stacks' counts are: one draw for each kind.
    canvas.Begin(kSize, kSize);
    for (int i = 0; i < 4; ++i)
    {
        const float x = 10 + 60.0f * static_cast<float>(i);
        canvas.FillRect({x, 10, 20, 20}, red);
        // The ring reaches 9.5 from its centre, so the first spans 40.5 to 59.5, between the boxes
        // ending at 30 and starting at 70. Without overlap the order of drawing cannot be seen,
        // and the canvas may group the shapes.
        canvas.DrawRing({x + 40, 20}, 8, 3, green);
    }
    // A box over a ring over a box: the later box may not slip under the ring.
    canvas.FillRect({40, 100, 100, 100}, red);
    canvas.DrawRing({90, 150}, 30, 10, green);
    // Spans x = 90..190 and so covers the ring's right half, which reaches 125. Joining the first
    // run of boxes would put it under the ring, so it needs a third draw.
    canvas.FillRect({90, 100, 100, 100}, blue);
    canvas.End();
    EXPECT_EQ(canvas.DrawCalls(), 3) << "boxes, rings, and the covering box after them";

    Frame frame;
    for (int i = 0; i < 4; ++i)
    {
        ExpectColourNear(frame.At(20 + 60 * i, 20), red, 2, "badge");
        ExpectColourNear(frame.At(58 + 60 * i, 20), green, 2, "ring");
    }
    ExpectColourNear(frame.At(60, 150), green, 2, "the ring over the first box");
    // About 30 right of the ring's centre, so on its stroke. Green here would mean the blue box
    // was drawn too early.
    ExpectColourNear(frame.At(120, 150), blue, 2, "the last box over the ring");
    ExpectColourNear(frame.At(180, 120), blue, 2, "the last box");
}

TEST_F(GfxTest, IconsAreDistinctShapes)
{
    Canvas2D canvas;
    std::string error;
    ASSERT_TRUE(canvas.Init(error)) << error;
    std::vector<std::vector<bool>> masks;
    for (int i = 0; i < kIconCount; ++i)
    {
        Clear(m_clear);
        canvas.Begin(kSize, kSize);
        canvas.DrawIcon(static_cast<Icon>(i), {128, 128}, 64, {1, 1, 1, 1});
        canvas.End();
        // A fresh Frame for each icon, taken after End and before the next round clears the
        // window.
        masks.push_back(Frame().Mask(m_clearBytes));
        Box box = Bounds(masks.back());
        // At least a sixth of the icon's 64 x 64 square, 682 pixels, which also rules out the
        // empty box that the limits below would accept.
        EXPECT_GT(CountSet(masks.back()), 64 * 64 / 6) << "icon " << i;
        EXPECT_GE(box.minX, 96) << "icon " << i << " stays in its square";
        // A size of 64 centred on 128 spans 96 to 160.
        EXPECT_LE(box.maxX, 160) << "icon " << i;
        EXPECT_GE(box.minY, 96) << "icon " << i;
        EXPECT_LE(box.maxY, 160) << "icon " << i;
    }
    for (int a = 0; a < kIconCount; ++a)
    {
        for (int b = a + 1; b < kIconCount; ++b)
        {
            EXPECT_GT(CountDifferent(masks[a], masks[b]), 150) << "icons " << a << " and " << b;
        }
    }
}

TEST_F(GfxTest, IconsStandAsTheirShapesFaceInTheAtlas)
{
    Canvas2D canvas;
    std::string error;
    ASSERT_TRUE(canvas.Init(error)) << error;
    struct Probe
    {
        Icon icon;
        Vec2 at; // in the icon's units, y up
        bool inked;
    };
    // Points whose mirror images fall on the other side of the edge: a flipped atlas swaps them.
    const Probe probes[] = {
        {Icon::Lock, {0.6f, -0.6f}, true}, // the body's lower corner
        {Icon::Lock, {0.6f, 0.6f}, false}, // beside the shackle
        {Icon::Play, {0.6f, 0.0f}, true},  // near the tip, pointing right
        {Icon::Play, {-0.6f, 0.0f}, false},
    };
    for (const Probe& probe : probes)
    {
        Clear(m_clear);
        canvas.Begin(kSize, kSize);
        canvas.DrawIcon(probe.icon, {128, 128}, 64, {1, 1, 1, 1});
        canvas.End();
        // The icon's units run from -1 to 1 over 64 pixels, so one unit is 32: the probe (0.6,
        // -0.6) moves by 19.2, rounded to 19, and reads pixel (147, 109). lround treats both signs
        // alike, so mirrored probes stay mirrored.
        const Rgba pixel = Frame().At(128 + static_cast<int>(std::lround(probe.at.x * 32)),
                                      128 + static_cast<int>(std::lround(probe.at.y * 32)));
        EXPECT_EQ(pixel.r > 128, probe.inked)
            << "icon " << static_cast<int>(probe.icon) << " at " << probe.at.x << ", " << probe.at.y;
    }
}

TEST_F(GfxTest, ImagesDrawUprightAndOverflowTheirSlotsIntoANewBatch)
{
    Canvas2D canvas;
    std::string error;
    ASSERT_TRUE(canvas.Init(error)) << error;
    // Top row red, green; bottom row blue, white.
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GlTexture texture = GlTexture::FromPixels(2, 2, pixels, TextureFormat::Rgba8, false);
    ASSERT_TRUE(texture.Valid());
    // A 4 x 4 RGBA image needs 64 bytes and this buffer has 16.
    EXPECT_FALSE(GlTexture::FromRgba(4, 4, pixels).Valid()) << "a buffer too small for the size is refused";

    // More textures than the batch has slots: the overflow starts a second batch and keeps the order.
    std::vector<GlTexture> swatches;
    for (int i = 0; i < Canvas2D::kTextureSlots + 2; ++i)
    {
        // The level tells the swatches apart, but it has to fit a byte and the swatch has to fit
        // the window. Both hold up to i = 12; at 13 the level 260 would wrap to 4 and the probe at
        // x = 270 would miss the frame. More than 11 texture slots would therefore need smaller
        // steps.
        auto level = static_cast<std::uint8_t>(20 * i);
        const std::vector<std::uint8_t> pixel = {level, 0, 255, 255};
        swatches.push_back(GlTexture::FromRgba(1, 1, pixel));
    }

    canvas.Begin(kSize, kSize);
    canvas.DrawImage(texture, {0, 0, 200, 200});
    for (std::size_t i = 0; i < swatches.size(); ++i)
    {
        canvas.DrawImage(swatches[i], {static_cast<float>(i) * 20, 220, 20, 20});
    }
    canvas.FillRect({0, 245, 256, 11}, {1, 1, 0, 1});
    canvas.End();
    // The 2 x 2 image, each swatch, and the yellow box make one draw apiece.
    EXPECT_EQ(canvas.DrawCalls(), static_cast<int>(swatches.size()) + 2)
        << "a run for every texture, over two batches, and one for the box";

    Frame frame;
    // The probes are 20 pixels in from the image's edges, far from the seams at 100, where
    // neighbouring texels could blend.
    ExpectColourNear(frame.At(20, 180), {1, 0, 0, 1}, 2, "top left");
    ExpectColourNear(frame.At(180, 180), {0, 1, 0, 1}, 2, "top right");
    ExpectColourNear(frame.At(20, 20), {0, 0, 1, 1}, 2, "bottom left");
    ExpectColourNear(frame.At(180, 20), {1, 1, 1, 1}, 2, "bottom right");
    for (std::size_t i = 0; i < swatches.size(); ++i)
    {
        EXPECT_NEAR(frame.At(static_cast<int>(i) * 20 + 10, 230).r, 20 * static_cast<int>(i), 2) << "swatch " << i;
    }
    ExpectColourNear(frame.At(128, 250), {1, 1, 0, 1}, 2, "a shape after the overflow");
}

TEST_F(GfxTest, TextLandsInsideItsMeasuredBoxForEachAlignment)
{
    std::string error;
    std::optional<Font> font = Font::Load(kBoldFont, error);
    ASSERT_TRUE(font.has_value()) << error;
    Canvas2D canvas;
    ASSERT_TRUE(canvas.Init(error)) << error;
    const std::string text = "Level 42";
    const float px = 32;
    // Measured before any drawing; the expected left edges below are derived from this width, so
    // the test ties Measure and Draw together.
    const Vec2 size = font->Measure(text, px);

    struct Case
    {
        Align align;
        Vec2 anchor;
        float expectedLeft;
    };
    // The anchor is the left edge, the middle or the right edge of the text, so the expected left
    // edge is the anchor less none, half or all of the width.
    for (Case c : {Case{Align::Left, {40, 128}, 40}, Case{Align::Center, {128, 100}, 128 - size.x / 2},
                   Case{Align::Right, {216, 160}, 216 - size.x}})
    {
        Clear(m_clear);
        canvas.Begin(kSize, kSize);
        font->Draw(canvas, text, c.anchor, px, {1, 1, 1, 1}, c.align, VAlign::Middle);
        canvas.End();
        // The higher tolerance of 60 drops the faint outermost pixels of the smoothed edges, which
        // would widen the box.
        std::vector<bool> ink = Frame().Mask(m_clearBytes, 60);
        Box box = Bounds(ink);
        EXPECT_GT(CountSet(ink), 300) << "text is drawn";
        // Ink sits within the advance box, short of it only by the side bearings of the first and last glyphs.
        EXPECT_NEAR(box.minX, c.expectedLeft, 5);
        EXPECT_NEAR(box.maxX, c.expectedLeft + size.x, 5);
        // Capitals centred vertically on the anchor: the ink's top and bottom (no descenders here) balance.
        EXPECT_NEAR((box.minY + box.maxY) / 2.0f, c.anchor.y, 2);
        EXPECT_NEAR(box.maxY - box.minY, font->CapHeight(px), 3);
    }
}

// Glyphs get their distance fields the first time a text shows them: a later text in the same frame bringing new
// glyphs must leave the glyphs already queued as they were.
TEST_F(GfxTest, GlyphsFirstShownLaterInAFrameLeaveQueuedTextAsItWas)
{
    std::string error;
    std::optional<Font> font = Font::Load(kRegularFont, error);
    ASSERT_TRUE(font.has_value()) << error;
    Canvas2D canvas;
    ASSERT_TRUE(canvas.Init(error)) << error;
    auto draw = [&](bool withLater)
    {
        Clear(m_clear);
        canvas.Begin(kSize, kSize);
        font->Draw(canvas, "AV 17", {20, 190}, 40, {1, 1, 1, 1});
        if (withLater)
        {
            // Shares no character with the first text, so its glyphs are new while the first text
            // is still queued.
            font->Draw(canvas, "xyz&Q", {20, 60}, 40, {1, 1, 1, 1});
        }
        canvas.End();
        return Frame().Mask(m_clearBytes, 60);
    };
    // The frame with both texts has to come first. Drawn the other way round, the first text's
    // glyphs would already exist from an earlier frame.
    const std::vector<bool> both = draw(true);
    const std::vector<bool> alone = draw(false);
    // Masks are stored bottom row first, so the second half starts at row 128. The first text sits
    // at y = 190 and the later one at y = 60, so this half leaves the later text out.
    const auto upperHalf = [](const std::vector<bool>& mask)
    { return std::vector<bool>(mask.begin() + static_cast<std::ptrdiff_t>(mask.size() / 2), mask.end()); };
    EXPECT_GT(CountSet(alone), 300) << "the first text is drawn";
    EXPECT_GT(CountSet(both) - CountSet(alone), 300) << "the later text is drawn";
    EXPECT_EQ(upperHalf(both), upperHalf(alone)) << "the first text is the same with or without the later one";
}

// A font takes its distance fields from an atlas baked ahead from the same file, and draws just what it would have
// drawn baking them itself; an atlas of another file is left alone.
TEST_F(GfxTest, FontsDrawFromAnAtlasBakedAheadFromTheirOwnFile)
{
    std::string error;
    Canvas2D canvas;
    ASSERT_TRUE(canvas.Init(error)) << error;
    std::vector<std::uint8_t> pixels;
    // The atlas refers to the pixels by pointer, so this vector has to stay alive and unchanged
    // while any font may still draw from it.
    const BakedFontAtlas baked = Font::Load(kRegularFont, error)->BakeEveryGlyph(pixels);
    // A field at its maximum everywhere puts every pixel inside a glyph, so text drawn from it
    // comes out as solid blocks.
    const std::vector<std::uint8_t> solid(pixels.size(), 255);
    const auto draw = [&](std::vector<BakedFontAtlas> atlases)
    {
        Font::UseBakedAtlases(atlases);
        std::optional<Font> font = Font::Load(kRegularFont, error);
        // The registered atlases are global, so they are withdrawn at once to keep other tests
        // unaffected. The font drawn below still uses its atlas, which shows that the match is
        // made in Load.
        Font::UseBakedAtlases({});
        Clear(m_clear);
        canvas.Begin(kSize, kSize);
        font->Draw(canvas, "Level 7: Wow!", {10, 128}, 30, {1, 1, 1, 1});
        canvas.End();
        return Frame().Mask(m_clearBytes, 60);
    };
    const std::vector<bool> ownBaking = draw({});
    EXPECT_GT(CountSet(ownBaking), 300) << "text is drawn";
    EXPECT_EQ(draw({baked}), ownBaking) << "the same file's atlas";

    BakedFontAtlas filled = baked;
    filled.pixels = solid.data();
    // More than twice the ink can only come from the solid pixels. Without this check, an atlas
    // that was silently ignored would pass the one above.
    EXPECT_GT(CountSet(draw({filled})), 2 * CountSet(ownBaking)) << "an atlas baked ahead is what is drawn";
    BakedFontAtlas otherFile = filled;
    // Flipping one bit makes the checksum wrong and leaves every other field as it was. The pixels
    // are still the solid ones, so accepting this atlas by mistake would show as blocks.
    otherFile.fileChecksum ^= 1;
    EXPECT_EQ(draw({otherFile}), ownBaking) << "another file of the same size";
}

// Giving pages back is a hint that never changes the bytes: the heap's (which no file holds) and the game's own.
TEST(ReleasePagesTest, TheBytesStayAsTheyWere)
{
    // Three times 4096 bytes holds at least two whole 4 KiB pages wherever it starts. Being
    // constexpr, it is part of the program's own image, while the copy below lives on the heap.
    static constexpr std::array<std::uint8_t, 3 * 4096> kBuiltIn = []
    {
        std::array<std::uint8_t, 3 * 4096> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i)
        {
            // The cast keeps the low byte: i = 37 gives 260, stored as 4. Neighbouring bytes
            // always differ, so a page that came back zeroed or shifted would not match.
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        return bytes;
    }();
    std::vector<std::uint8_t> heap(kBuiltIn.begin(), kBuiltIn.end());
    ReleasePages(heap);
    ReleasePages(kBuiltIn);
    EXPECT_TRUE(std::equal(heap.begin(), heap.end(), kBuiltIn.begin()));
}

TEST(FontTest, MissingOrInvalidFileIsAnErrorNotACrash)
{
    std::string error;
    EXPECT_FALSE(Font::Load("/nonexistent/Missing.ttf", error).has_value());
    // The message has to name the path, so that a missing font can be found from the error alone.
    EXPECT_NE(error.find("/nonexistent/Missing.ttf"), std::string::npos) << error;

    std::ifstream whole(kRegularFont, std::ios::binary);
    const std::string font{std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>()};
    // The last case below cuts 4096 bytes off the end; with a smaller file, the unsigned
    // subtraction would wrap round.
    ASSERT_GT(font.size(), 4096u);
    // Cut off, a font's table directory points past the end of the file, which must not be read.
    for (const std::string& bytes : {std::string("this is not a font"), std::string(), font.substr(0, 8),
                                     font.substr(0, 100), font.substr(0, font.size() - 4096)})
    {
        std::filesystem::path garbage = std::filesystem::temp_directory_path() / "tessera_gfx_not_a_font.ttf";
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before Load opens the file.
        std::ofstream(garbage, std::ios::binary) << bytes;
        // Cleared in every round, so the check that it is not empty proves that this load wrote
        // the message.
        error.clear();
        EXPECT_FALSE(Font::Load(garbage.string(), error).has_value()) << bytes.size() << " bytes";
        EXPECT_FALSE(error.empty());
        std::filesystem::remove(garbage);
    }
}

TEST(FontTest, MeasureScalesWithSizeAndReadsUtf8)
{
    std::string error;
    std::optional<Font> font = Font::Load(kRegularFont, error);
    ASSERT_TRUE(font.has_value()) << error;

    Vec2 small = font->Measure("Tessera", 20);
    Vec2 large = font->Measure("Tessera", 40);
    EXPECT_GT(small.x, 40);
    // Widths scale in proportion to the size, which means Measure does not round advances to whole
    // pixels.
    EXPECT_NEAR(large.x, 2 * small.x, 0.01f);
    EXPECT_NEAR(large.y, 2 * small.y, 0.01f);
    EXPECT_EQ(font->Measure("", 20).x, 0);

    Vec2 twoLines = font->Measure("Tessera\nTes", 20);
    EXPECT_FLOAT_EQ(twoLines.x, small.x) << "the widest line counts";
    // The newline adds exactly one line height and no width.
    EXPECT_FLOAT_EQ(twoLines.y, small.y + font->LineHeight(20));

    // Latin-1 letters and typographic marks have their own glyphs; unknown or broken input falls back to '?'.
    float question = font->Measure("?", 30).x;
    EXPECT_NE(font->Measure("\xC3\xA9", 30).x, question) << "e acute";
    EXPECT_NE(font->Measure("\xE2\x80\xA6", 30).x, question) << "ellipsis";
    // A valid three-byte sequence counts as one character, so it gives one question mark and not
    // three.
    EXPECT_FLOAT_EQ(font->Measure("\xE4\xB8\xAD", 30).x, question) << "a CJK character the atlas lacks";
    EXPECT_FLOAT_EQ(font->Measure("\xC3", 30).x, question) << "a truncated sequence";
    // Each invalid byte is replaced on its own, hence two question marks.
    EXPECT_FLOAT_EQ(font->Measure("\xFF\xFE", 30).x, 2 * question) << "bytes that never start a character";
}

TEST_F(GfxTest, ShaderErrorsNameTheStageAndLine)
{
    std::string error;
    // The vertex shader is valid and only the fragment shader uses an undeclared name, so the
    // message must blame the fragment stage.
    GlProgram program = GlProgram::Build("broken", "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
                                         "#version 300 es\nprecision mediump float;\nout vec4 o;\nvoid main()\n"
                                         "{\n    o = undefinedThing;\n}\n",
                                         error);
    EXPECT_FALSE(program.Valid());
    EXPECT_NE(error.find("broken"), std::string::npos) << error;
    EXPECT_NE(error.find("fragment"), std::string::npos) << error;
    EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;
}

TEST_F(GfxTest, AProgramBuiltOnFirstUseLogsARefusalOnce)
{
    LazyProgram program("broken later", "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
                        "#version 300 es\nout vec4 o;\nvoid main() { o = undefinedThing; }\n");
    EXPECT_FALSE(program.Built()) << "nothing is compiled before the first draw";
    // Has to exist before the first Get, which is where the program is compiled and the complaint
    // is logged.
    LogCapture log;
    EXPECT_FALSE(program.Get().Valid());
    // The second call finds the failure remembered: it returns an invalid program again but adds
    // no log line, which the count below relies on.
    EXPECT_FALSE(program.Get().Valid());
    ASSERT_EQ(log.Lines().size(), 1u) << "a frame after frame of the same complaint would flood the log";
    EXPECT_NE(log.Lines()[0].find("broken later"), std::string::npos) << log.Lines()[0];
}

} // namespace
} // namespace tessera::gfx
