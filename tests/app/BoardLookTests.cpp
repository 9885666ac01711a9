// The board as a player reads it at a glance, on a phone-sized window: the drop target under the finger, the
// height of every stack and the colour of every tile, for full colour vision and the three deficiencies.

#include "ClientFixture.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/SceneContract.h"
#include "Scripts/Tile.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderSpawner.h"
#include "Seeing.h"
#include "app/BoardRenderer.h"
#include "app/StackCounts.h"
#include "engine/Render.h"
#include "engine/store/SqliteStore.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessera::app::testing
{
namespace
{

// A phone of 390 x 844 points, drawn at three pixels a point as its browser does.
constexpr int kDeviceScale = 3;
constexpr int kPhoneWidth = 390 * kDeviceScale;
constexpr int kPhoneHeight = 844 * kDeviceScale;
constexpr float kFingertipRadius = 32 * kDeviceScale; // a fingertip is about 2 cm across, some 64 points

class BoardLookTest : public ClientTest
{
protected:
    void OpenPhone(int level = 1, bool autoplay = false)
    {
        SqliteStore::Open((m_data.Path() / "store.sqlite").string())->SetInt("Level", level);
        ClientOptions options = TestOptions(m_data.Path());
        options.autoplay = autoplay;
        options.width = kPhoneWidth;
        options.height = kPhoneHeight;
        Open(options);
        RunSeconds(0.5f);
    }

    PlaneBase& Cell(int index)
    {
        return *GetScene().FindObjectOfType<PlaneManager>()->m_planes[static_cast<std::size_t>(index)];
    }

    // Presses the first tray stack and drags it until the pointer rests on `to`, holding it there.
    TilesHolder& HoldFirstTrayStackAt(Vec2 to)
    {
        auto* spawner = GetScene().FindObjectOfType<TilesHolderSpawner>();
        EXPECT_TRUE(RunUntil(
            [&]
            {
                const auto* c = spawner->tilesHolders.empty() || !spawner->tilesHolders.front()
                                    ? nullptr
                                    : spawner->tilesHolders.front()->GetNode().GetComponent<TileController>();
                return c != nullptr && c->m_gameManager;
            },
            5));
        TilesHolder& stack = *spawner->tilesHolders.front();
        Vec2 from = ScreenOf(stack.GetNode().WorldPosition());
        Input& input = GetScene().GetInput();
        input.PointerDown(from);
        RunSeconds(kStep);
        for (int i = 1; i <= 20; ++i)
        {
            float t = static_cast<float>(i) / 20;
            input.PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            RunSeconds(kStep);
        }
        RunSeconds(0.1f);
        return stack;
    }
};

// The lit cell stands out from a plain one by at least 3:1, and it shows as a ring around the fingertip that
// rests on it, not only as a rim peeking out from under the finger.
TEST_F(BoardLookTest, TheDropTargetStandsOutAroundTheFingertipForEveryVision)
{
    OpenPhone();
    PlaneBase& target = Cell(21);
    PlaneBase& plain = Cell(3);
    ASSERT_EQ(target.m_state, PlaneState::Empty);
    ASSERT_EQ(plain.m_state, PlaneState::Empty);
    Vec2 centre = ScreenOf(target.GetNode().WorldPosition());
    TilesHolder& stack = HoldFirstTrayStackAt(centre);
    ASSERT_EQ(stack.GetNode().GetComponent<TileController>()->targetPos.Get(), &target.GetNode());
    Picture picture = Render();
    KeepForLooking(picture, "drop-target");
    Rgb cell = picture.At(ScreenOf(plain.GetNode().WorldPosition()));

    Rgb lit = picture.At(centre);
    EXPECT_GE(WorstContrast(lit, cell), 3.0f) << lit << " on " << cell;
    int directions = 24;
    int shown = 0;
    for (int i = 0; i < directions; ++i)
    {
        float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(directions);
        Vec2 beside{centre.x + (kFingertipRadius + 4 * kDeviceScale) * std::cos(angle),
                    centre.y + (kFingertipRadius + 4 * kDeviceScale) * std::sin(angle)};
        shown += Distance(picture.At(beside), lit) < 24 ? 1 : 0;
    }
    // The ring is drawn in the lit cell's colour; the lifted stack, drawn above the finger, may hide a part of it.
    EXPECT_GE(shown, directions * 3 / 4) << "directions around the fingertip that show the target";
}

// A level-4 board in play on a phone: every stack shows the count of its top run in white figures at least
// 13 points high on a dark badge.
TEST_F(BoardLookTest, EveryStackShowsItsTopRunsCountLegiblyOnAPhone)
{
    OpenPhone(4, true);
    RunSeconds(12);
    Picture picture = Render();
    KeepForLooking(picture, "counts-level-4");
    std::vector<StackCounts::Badge> badges = StackCounts::Of(GetScene());
    int stacks = 0;
    for (TilesHolder* stack : GetScene().FindObjectsOfType<TilesHolder>(true))
    {
        stacks += stack->GetNode().ActiveInHierarchy() && !stack->tiles.empty() ? 1 : 0;
    }
    ASSERT_GE(stacks, 4);
    ASSERT_EQ(static_cast<int>(badges.size()), stacks) << "a count on every stack";
    for (const StackCounts::Badge& badge : badges)
    {
        EXPECT_GE(badge.count, 1);
        EXPECT_GE(badge.size, 13 * kDeviceScale);
        // Its figures and its badge, read at the badge's middle row.
        float lightest = 0;
        float darkest = 1;
        for (float dx = -badge.size; dx <= badge.size; dx += 1)
        {
            Rgb c = picture.At(Vec2{badge.centre.x + dx, badge.centre.y});
            lightest = std::max(lightest, LuminanceAs(kVisions[0], c));
            darkest = std::min(darkest, LuminanceAs(kVisions[0], c));
        }
        EXPECT_GE((lightest + 0.05f) / (darkest + 0.05f), 4.5f) << "the count " << badge.count;
    }
}

struct SideMarks
{
    int notches = 0;
    float inked = 0; // share of the side the notches take
};

// The marks along one side of a tile, read through `vision`: the runs of pixels that stand apart from the side's
// own colour, which most of it shows.
SideMarks ReadSide(const Picture& picture, const Camera& camera, Vec3 from, Vec3 to, const Vision& vision)
{
    constexpr int kSamples = 80;
    std::vector<float> seen;
    for (int i = 0; i < kSamples; ++i)
    {
        float t = 0.06f + 0.88f * static_cast<float>(i) / (kSamples - 1);
        seen.push_back(LuminanceAs(vision, picture.At(camera.WorldToScreen(from + (to - from) * t))));
    }
    std::vector<float> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    float side = sorted[sorted.size() / 2]; // the notches never take half of it
    float far = std::fabs(sorted.front() - side) > std::fabs(sorted.back() - side) ? sorted.front() : sorted.back();
    SideMarks marks;
    if ((std::max(far, side) + 0.05f) / (std::min(far, side) + 0.05f) < 1.5f)
    {
        return marks; // nothing on it stands apart
    }
    std::vector<bool> ink;
    for (float l : seen)
    {
        ink.push_back(std::fabs(l - far) < std::fabs(l - side));
    }
    // A notch may lose a single sample to the edge's smoothing; a gap of one does not split it.
    for (std::size_t i = 1; i + 1 < ink.size(); ++i)
    {
        ink[i] = ink[i] || (ink[i - 1] && ink[i + 1]);
    }
    int inked = 0;
    for (std::size_t i = 0; i < ink.size(); ++i)
    {
        marks.notches += ink[i] && (i == 0 || !ink[i - 1]) ? 1 : 0;
        inked += ink[i] ? 1 : 0;
    }
    marks.inked = static_cast<float>(inked) / kSamples;
    return marks;
}

// A fresh level 4 on a phone: along both front sides of the tiles in the tray, its colour's notches are counted,
// and told thin or wide, under every kind of vision.
TEST_F(BoardLookTest, EveryTilesSidesCarryItsColoursMarkOnAPhone)
{
    OpenPhone(4);
    RunSeconds(2);
    Picture picture = Render();
    KeepForLooking(picture, "sides-level-4");
    const Camera& camera = *GetScene().MainCamera();
    int read = 0;
    for (const Ref<TilesHolder>& stack : GetScene().FindObjectOfType<TilesHolderSpawner>()->tilesHolders)
    {
        ASSERT_TRUE(stack);
        for (std::size_t i = 0; i < stack->tiles.size(); ++i)
        {
            const Ref<Tile>& tile = stack->tiles[i];
            const Material& material = *tile->GetNode().GetComponent<MeshRenderer>()->material;
            int symbol = static_cast<int>(std::lround(material.GetFloat(materialFloats::kSymbol)));
            // Halfway up the tile's side, which ends a little below its origin, the top of its slot.
            Vec3 middle = tile->GetNode().WorldPosition() - Vec3{0, board::kTileSpacing / 2, 0};
            float r = BoardLook::kTileCircumradius * 0.999f;
            Vec3 front = middle + Vec3{0, 0, r};
            for (Vec3 corner : {Vec3{-0.8660254f * r, 0, 0.5f * r}, Vec3{0.8660254f * r, 0, 0.5f * r}})
            {
                for (const Vision& vision : kVisions)
                {
                    SideMarks marks = ReadSide(picture, camera, middle + corner, front, vision);
                    EXPECT_EQ(marks.notches, symbol % 5 + 1) << "colour " << symbol << ", " << vision.name;
                    EXPECT_EQ(marks.inked > 0.3f, symbol >= 5)
                        << "colour " << symbol << ", " << vision.name << ": notches take " << marks.inked;
                }
                ++read;
            }
        }
    }
    EXPECT_GE(read, 20);
}

// The outline on screen of a stack of `tiles` standing on the cell whose top is at `cell`.
std::vector<Vec2> Silhouette(const Camera& camera, Vec3 cell, int tiles)
{
    std::vector<Vec2> points;
    for (float y : {0.0f, static_cast<float>(tiles) * board::kTileSpacing})
    {
        for (int k = 0; k < 6; ++k)
        {
            float angle = static_cast<float>(k) * kPi / 3;
            Vec3 corner{std::sin(angle) * BoardLook::kTileCircumradius, y,
                        std::cos(angle) * BoardLook::kTileCircumradius};
            points.push_back(camera.WorldToScreen(cell + corner));
        }
    }
    // Its convex hull, counter-clockwise (Andrew's monotone chain).
    std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> hull;
    for (int pass = 0; pass < 2; ++pass)
    {
        std::size_t start = hull.size();
        for (Vec2 p : points)
        {
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
            {
                hull.pop_back();
            }
            hull.push_back(p);
        }
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    return hull;
}

bool Inside(const std::vector<Vec2>& hull, Vec2 p)
{
    for (std::size_t i = 0; i < hull.size(); ++i)
    {
        Vec2 a = hull[i];
        Vec2 b = hull[(i + 1) % hull.size()];
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0)
        {
            return false;
        }
    }
    return true;
}

// On a full board, the middle of every stack's top, where its symbol and count are, is seen past the stacks in
// front of it: when all stand nine tiles high, and when one of five stands behind nine-tile ones.
TEST_F(BoardLookTest, EveryStacksTopIsSeenPastTheStacksInFrontOfIt)
{
    InTallAndWideWindows(
        [this](int, int)
        {
            RunSeconds(0.5f);
            const Camera& camera = *GetScene().MainCamera();
            const auto& cells = GetScene().FindObjectOfType<PlaneManager>()->m_planes;
            for (auto [behind, front] : {std::pair{9, 9}, std::pair{5, 9}})
            {
                int hidden = 0;
                for (const auto& back : cells)
                {
                    Vec3 backCell = back->GetNode().WorldPosition();
                    Vec3 top = backCell + Vec3{0, static_cast<float>(behind) * board::kTileSpacing, 0};
                    for (const auto& other : cells)
                    {
                        Vec3 otherCell = other->GetNode().WorldPosition();
                        if (otherCell.z <= backCell.z + 0.01f)
                        {
                            continue; // not in front
                        }
                        std::vector<Vec2> hull = Silhouette(camera, otherCell, front);
                        bool covered = false;
                        for (int k = 0; k < 8 && !covered; ++k)
                        {
                            float angle = static_cast<float>(k) * kPi / 4;
                            float r = 0.45f * BoardLook::kTileCircumradius;
                            covered = Inside(
                                hull, camera.WorldToScreen(top + Vec3{std::sin(angle) * r, 0, std::cos(angle) * r}));
                        }
                        hidden += covered ? 1 : 0;
                    }
                }
                EXPECT_EQ(hidden, 0) << "tops of " << behind << " tiles hidden by " << front << "-tile stacks";
            }
        });
}

} // namespace
} // namespace tessera::app::testing
