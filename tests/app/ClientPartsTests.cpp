// The client's parts that need no window: its command line, the benchmark's figures, the camera framing and
// where the tray stands for the window's shape.

#include "Scripts/SceneContract.h"
#include "app/CameraFraming.h"
#include "app/ClientOptions.h"
#include "app/FrameTimes.h"
#include "app/TrayPlacement.h"
#include "app/WindowPlace.h"
#include "engine/Scene.h"
#include "scene/GameData.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tessera::app
{

// Checks the client's window-free functions by feeding them plain values and comparing the
// results. The two operators let the test macros compare and print WindowRect, and they stand
// outside the unnamed namespace so that lookup from the test library's templates can find them.
// The window place, command line and frame time tests need no game data. The two framing tests
// load the real board and tray, ask for a camera position, and project known points through
// OnCanvas to see where they land, so they measure the outcome on screen rather than the camera's
// coordinates.
bool operator==(const WindowRect& a, const WindowRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::ostream& operator<<(std::ostream& out, const WindowRect& r)
{
    // Size comes first, then position: {475, 27, 416, 741} prints as 416x741+475+27. A negative
    // position keeps its sign after the plus, as in +-1200.
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

namespace
{

// The game's tall shape on the screens players have: a small laptop's, a desktop's, a rotated one, a tall phone's.
TEST(WindowPlaceTest, TheGamesShapeFillsTheWorkAreaAsFarAsItCan)
{
    // The shape is 720:1280, centred in the area, with fractions dropped. In the first case the
    // height limits: 741 * 720 / 1280 = 416.8 gives 416, and x is (1366 - 416) / 2 = 475. The
    // third adds the area's own origin: 1920 + (1080 - 1063) / 2 = 1928. In the last the width
    // limits, leaving 160 rows above and below.
    const struct
    {
        WindowRect area;
        WindowRect fitted;
    } cases[] = {
        {{0, 27, 1366, 741}, {475, 27, 416, 741}},
        {{0, 0, 1920, 1050}, {665, 0, 590, 1050}},
        {{1920, 0, 1080, 1890}, {1928, 0, 1063, 1890}},
        {{0, 0, 720, 1600}, {0, 160, 720, 1280}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FitShape(c.area, 720, 1280), c.fitted) << c.area;
    }
}

TEST(WindowPlaceTest, ASavedPlaceIsKeptOnTheScreen)
{
    const WindowRect area{0, 0, 1366, 768};
    EXPECT_EQ(KeepInside({100, 50, 400, 700}, area), (WindowRect{100, 50, 400, 700})) << "on the screen already";
    // A place that fits is only moved, not resized: x is pulled back to 1366 - 400 = 966 and y up
    // to 0.
    EXPECT_EQ(KeepInside({3000, -200, 400, 700}, area), (WindowRect{966, 0, 400, 700})) << "off a monitor now gone";
    // A place too large is shrunk in proportion: 768 / 1920 = 0.4, so 1080 becomes 432 and the
    // shape survives.
    EXPECT_EQ(KeepInside({0, 0, 1080, 1920}, area), (WindowRect{0, 0, 432, 768})) << "from a larger screen";
}

TEST(WindowPlaceTest, ThePlaceIsSavedAndOnlyAPlaceThisGameWroteIsRead)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tessera-window-place-test.txt";
    // The negative x is deliberate input: a monitor to the left of the main one has such
    // coordinates, so reading must not refuse them.
    ASSERT_TRUE(SaveWindowPlace(path.string(), {{-1200, 30, 600, 1000}, true}));
    std::optional<WindowPlace> read = LoadWindowPlace(path.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rect, (WindowRect{-1200, 30, 600, 1000}));
    EXPECT_TRUE(read->fullscreen);
    // Each line breaks the format in its own way: nothing at all, a number too few, one too many,
    // a zero width, an oversized height, a full screen flag other than 0 or 1, a foreign tag, and
    // letters for numbers.
    for (const char* line :
         {"", "tessera-window-1 10 10 600", "tessera-window-1 10 10 600 1000 1 7", "tessera-window-1 10 10 0 1000 0",
          "tessera-window-1 10 10 600 99999 0", "tessera-window-1 10 10 600 1000 2", "other 10 10 600 1000 0",
          "tessera-window-1 a b c d e"})
    {
        // The unnamed stream truncates the file and closes at the end of this statement, so the
        // line is on disk before the load below reads it.
        std::ofstream(path) << line << "\n";
        EXPECT_FALSE(LoadWindowPlace(path.string())) << line;
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(LoadWindowPlace(path.string())) << "no file";
}

TEST(ClientOptionsTest, ReadsEveryOption)
{
    ParseResult result = ParseClientOptions({"--data-dir", "/tmp/d", "--seed", "42", "--size", "1080x1920",
                                             "--fullscreen", "--ads", "off", "--autoplay", "--font-dir", "/f"});
    // Stops the test here when parsing failed, since the next line dereferences the optional.
    ASSERT_TRUE(result.options) << result.error;
    const ClientOptions& o = *result.options;
    EXPECT_EQ(o.mode, RunMode::Play);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_TRUE(o.fullscreen);
    // The field is an optional, and an empty one does not equal false, so this also proves that
    // "off" was stored rather than left unset.
    EXPECT_EQ(o.ads, false);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.fontDir, "/f");

    ParseResult defaults = ParseClientOptions({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->width, 720);
    EXPECT_EQ(defaults.options->height, 1280);
    EXPECT_FALSE(defaults.options->sizeGiven) << "the window places itself";
    EXPECT_FALSE(defaults.options->ads.has_value()) << "on for play, off for screenshots and benchmarks";
    EXPECT_TRUE(defaults.options->dataDir.empty()) << "the engine's default folder";

    ParseResult shot = ParseClientOptions({"--screenshot", "a.png", "--after", "2.5"});
    ASSERT_TRUE(shot.options) << shot.error;
    EXPECT_EQ(shot.options->mode, RunMode::Screenshot);
    EXPECT_EQ(shot.options->screenshotPath, "a.png");
    EXPECT_FLOAT_EQ(shot.options->screenshotAfter, 2.5f);

    ParseResult bench = ParseClientOptions({"--bench-frames", "600"});
    ASSERT_TRUE(bench.options) << bench.error;
    EXPECT_EQ(bench.options->mode, RunMode::Bench);
    EXPECT_EQ(bench.options->benchFrames, 600);

    ParseResult inPlay = ParseClientOptions({"--bench-frames", "600", "--bench-level", "5"});
    ASSERT_TRUE(inPlay.options) << inPlay.error;
    EXPECT_EQ(inPlay.options->benchLevel, 5);
    // --autoplay is not among the arguments: --bench-level turns it on by itself.
    EXPECT_TRUE(inPlay.options->autoplay) << "the bot plays the measured level";

    ParseResult atRest = ParseClientOptions({"--bench-seconds", "10", "--bench-level", "2", "--bench-rest"});
    ASSERT_TRUE(atRest.options) << atRest.error;
    EXPECT_EQ(atRest.options->mode, RunMode::Bench);
    EXPECT_EQ(atRest.options->benchSeconds, 10);
    EXPECT_TRUE(atRest.options->benchRest);

    EXPECT_TRUE(ParseClientOptions({"--size", "800x600", "--help"}).help);
    // The unknown option after --version would be an error on its own, so the order of these two
    // arguments matters.
    EXPECT_TRUE(ParseClientOptions({"--version", "--frobnicate"}).version) << "answered before the rest is read";
}

// A refused command line must leave the options empty and give an error containing the case's
// text. Where an option lacks its companion, that text is the missing one: --after alone has to
// mention --screenshot.
TEST(ClientOptionsTest, RejectsWhatItCannotUseWithAReason)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--size", "720"}, "--size"},
        {{"--size", "0x1280"}, "--size"},
        {{"--size", "720x1280x3"}, "--size"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "0"}, "--seed"},
        {{"--ads", "maybe"}, "--ads"},
        {{"--bench-frames", "0"}, "--bench-frames"},
        {{"--after", "3"}, "--screenshot"},
        {{"--screenshot", "a.png", "--after", "-1"}, "--after"},
        {{"--screenshot", "a.png", "--after", "1e9"}, "--after"},
        {{"--screenshot", "a.png", "--bench-frames", "10"}, "cannot be combined"},
        {{"--screenshot", "a.png", "--bench-seconds", "10"}, "cannot be combined"},
        {{"--bench-rest"}, "--bench-seconds"},
        {{"--bench-level", "5"}, "--bench-frames"},
        {{"--bench-frames", "10", "--bench-level", "0"}, "--bench-level"},
        {{"--data-dir"}, "needs a value"},
        {{"--frobnicate"}, "--frobnicate"},
    };
    for (const Case& c : cases)
    {
        ParseResult result = ParseClientOptions(c.args);
        // Reading the first argument relies on every case having at least one.
        EXPECT_FALSE(result.options) << c.args.front();
        EXPECT_NE(result.error.find(c.mentions), std::string::npos) << result.error;
    }
}

TEST(FrameTimesTest, MedianAndPercentileAreFramesThatHappened)
{
    std::vector<double> frames;
    for (int i = 1; i <= 200; ++i)
    {
        // The sequence starts at 2, reaches 100 at i = 99 and wraps to 1 at i = 100, so a summary
        // that forgot to sort would pick wrong values.
        frames.push_back(static_cast<double>(i % 100 + 1)); // 1..100 twice, unsorted
    }
    frames.push_back(500);
    FrameTimeSummary summary = SummariseFrameTimes(frames);
    EXPECT_EQ(summary.frames, 201);
    // Sorted, the values run 1, 1, 2, 2 and so on, with 500 last. The middle of 201 is the 101st,
    // which is 51. For the percentile, 0.99 * 201 = 198.99 leads to the 199th, which is 100, so
    // the single outlier shows only in the worst time.
    EXPECT_DOUBLE_EQ(summary.medianMs, 51);
    EXPECT_DOUBLE_EQ(summary.p99Ms, 100);
    EXPECT_DOUBLE_EQ(summary.worstMs, 500);
    // No frames at all must give a summary with a zero count, and a single frame is its own
    // percentile.
    EXPECT_EQ(SummariseFrameTimes({}).frames, 0);
    EXPECT_DOUBLE_EQ(SummariseFrameTimes({7}).p99Ms, 7);
}

// Where a world point lands on the reference canvas (units from its centre) for a camera at `position`.
Vec2 OnCanvas(Vec3 world, Vec3 position, Vec3 euler, float fov, int width, int height)
{
    // The inverse of the camera's placement takes world points into camera space, and the
    // perspective then uses the window's own aspect. The division by w below expects points in
    // front of the camera.
    Mat4 viewProjection = Mat4::Perspective(fov, static_cast<float>(width) / static_cast<float>(height), 0.3f, 200) *
                          Mat4::Trs(position, euler, {1, 1, 1}).Inverse();
    Vec4 clip = viewProjection * Vec4{world.x, world.y, world.z, 1};
    // Pixels per canvas unit, taken from the tighter direction so that the whole 1080x1920 canvas
    // fits. A 1600x900 window gives min(1.48, 0.469) = 0.469, which makes it 1920 units high and
    // about 3413 wide.
    float scale = std::min(static_cast<float>(width) / 1080, static_cast<float>(height) / 1920);
    // After the division by w, -1 to 1 spans the window, so half the size turns it into pixels
    // from the centre. At 720x1280 the right edge is 360 pixels, or 540 units.
    return {clip.x / clip.w * 0.5f * static_cast<float>(width) / scale,
            clip.y / clip.w * 0.5f * static_cast<float>(height) / scale};
}

TEST(CameraFramingTest, BoardAndTrayLandWhereTheCanvasLeavesThemRoomForEveryWindowShape)
{
    GameData data = LoadGameData(DefaultDataFolder());
    FramedContent content{data.cells, data.trayPlaces, board::kCellCircumradius};
    const Vec3 euler{-58, 0, 0};
    const float fov = 50;
    float farZ = 1e9f;
    Vec3 tray;
    for (Vec3 cell : data.cells)
    {
        // Smaller z is farther from the camera here, so the board's far edge is the smallest cell
        // centre less one cell radius.
        farZ = std::min(farZ, cell.z - content.cellRadius);
    }
    for (Vec3 place : data.trayPlaces)
    {
        // Sums each place's share, which gives the middle of the tray row.
        tray += place / static_cast<float>(data.trayPlaces.size());
    }
    struct Case
    {
        int width;
        int height;
        float halfWidth;
        bool heightsMet; // else the board would be too wide at the goal's heights and is framed smaller
    };
    // At the goal's heights the board is about 564 units wide on either side, whatever the window's shape.
    const Case cases[] = {
        {720, 1280, 510, false}, {1080, 1920, 510, false}, {1600, 900, 510, false}, {600, 1400, 510, false},
        {720, 1280, 600, true},  {1600, 900, 600, true},   {600, 1400, 600, true},
    };
    for (const Case& c : cases)
    {
        FramingGoal goal;
        goal.halfWidth = c.halfWidth;
        Vec3 camera = FrameContent(content, euler, fov, c.width, c.height, goal);
        Vec2 farEdge = OnCanvas({0, 0, farZ}, camera, euler, fov, c.width, c.height);
        Vec2 trayBase = OnCanvas(tray, camera, euler, fov, c.width, c.height);
        float widest = 0;
        for (Vec3 cell : data.cells)
        {
            // The near end of a cell's flat side, where the board is widest on screen.
            for (float side : {-1.0f, 1.0f})
            {
                // A hexagon corner: 0.866 is the cosine of 30 degrees and 0.5 its sine, so the
                // point lies one circumradius from the cell's centre. The positive z picks the
                // corner nearer the camera, which perspective spreads widest.
                Vec3 corner = cell + Vec3{side * content.cellRadius * 0.866f, 0, content.cellRadius * 0.5f};
                widest = std::max(widest, std::fabs(OnCanvas(corner, camera, euler, fov, c.width, c.height).x));
            }
        }
        std::string window = std::to_string(c.width) + "x" + std::to_string(c.height) + " within " +
                             std::to_string(static_cast<int>(c.halfWidth));
        EXPECT_NEAR(farEdge.x, 0, 1) << window << ": centred";
        if (c.heightsMet)
        {
            // Strictly inside the limit by more than the tolerance, which shows that the heights
            // and not the width decided the framing.
            EXPECT_LT(widest, goal.halfWidth - 2) << window;
            EXPECT_NEAR(farEdge.y, goal.boardTop, 1) << window;
            EXPECT_NEAR(trayBase.y, goal.trayBase, 1) << window;
        }
        else
        {
            // As wide as the canvas allows, and between the two heights.
            EXPECT_NEAR(widest, goal.halfWidth, 2) << window;
            EXPECT_LT(farEdge.y, goal.boardTop - 1) << window;
            EXPECT_GE(trayBase.y, goal.trayBase - 1) << window;
            // Guards against a camera that meets the width by backing away too far: the board and
            // tray must still span over 60 percent of the wanted height.
            EXPECT_GT(farEdge.y - trayBase.y, (goal.boardTop - goal.trayBase) * 0.6f) << window;
        }
    }
    // Generous room on the sides: the heights decide.
    Vec3 wide = FrameContent(content, euler, fov, 720, 1280, FramingGoal{590, -380, 2000});
    EXPECT_NEAR(OnCanvas({0, 0, farZ}, wide, euler, fov, 720, 1280).y, 590, 1);
    EXPECT_NEAR(OnCanvas(tray, wide, euler, fov, 720, 1280).y, -380, 1);
}

// A wide window stands the tray beside the board, so the board is framed taller than with the tray in front,
// and a tall window gets the scene's own row back.
TEST(TrayPlacementTest, LandscapeStandsTheTrayBesideTheBoardAndGivesTheBoardTheHeight)
{
    GameData data = LoadGameData(DefaultDataFolder());
    FramedContent portrait{data.cells, data.trayPlaces, board::kCellCircumradius};
    TrayPlacement tray(portrait);
    Scene scene;
    const Vec3 euler{-58, 0, 0};
    const float fov = 50;
    // Measures the spread of the cell centres on screen, in canvas units, for a 1280x720 window.
    // Only the content and goal vary between calls, so the two results can be compared.
    auto boardHeight = [&](const FramedContent& content, const FramingGoal& goal)
    {
        Vec3 camera = FrameContent(content, euler, fov, 1280, 720, goal);
        float top = 1e9f;
        float bottom = -1e9f;
        for (Vec3 cell : data.cells)
        {
            float y = OnCanvas(cell, camera, euler, fov, 1280, 720).y;
            // Canvas y grows upwards: top collects the smallest y and bottom the largest, so the
            // difference returned is positive.
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        return bottom - top;
    };
    float before = boardHeight(portrait, {});

    // Apply reports whether the placement changed. It has to run before the places, content and
    // goal are read below, since those then describe the wide layout.
    ASSERT_TRUE(tray.Apply(scene, 1280, 720));
    float right = -1e9f;
    for (Vec3 cell : data.cells)
    {
        right = std::max(right, cell.x);
    }
    for (Vec3 place : tray.Places())
    {
        // The circumradius is larger than the half width of a cell's flat side, so a place passing
        // this lies beyond the board's edge and not merely beyond the last cell's centre.
        EXPECT_GT(place.x, right + portrait.cellRadius) << "beside the board";
    }
    EXPECT_GT(boardHeight(tray.Content(), tray.Goal(1280, 720)), before * 1.3f);
    // Must follow with the same size as the call above, with no other Apply between them.
    EXPECT_FALSE(tray.Apply(scene, 1280, 720)) << "nothing changed";

    ASSERT_TRUE(tray.Apply(scene, 720, 1280));
    for (std::size_t i = 0; i < data.trayPlaces.size(); ++i)
    {
        // Exact equality, without a tolerance: turning back must restore the loaded places
        // themselves, with no rounding drift.
        EXPECT_EQ(tray.Places()[i], data.trayPlaces[i]);
    }
}

} // namespace
} // namespace tessera::app
