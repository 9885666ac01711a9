// The board as a player reads it at a glance, on a phone-sized window: the drop target under the finger, the
// height of every stack and the colour of every tile, for full colour vision and the three deficiencies.

#include "ClientFixture.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderSpawner.h"
#include "Seeing.h"

#include <cmath>

namespace tessera::app::testing
{
namespace
{

constexpr int kPhoneWidth = 390;
constexpr int kPhoneHeight = 844;
constexpr float kFingertipRadius = 32; // a fingertip is about 2 cm across, some 64 px on a phone

class BoardLookTest : public ClientTest
{
protected:
    void OpenPhone()
    {
        ClientOptions options = TestOptions(m_data.Path());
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
        Vec2 beside{centre.x + (kFingertipRadius + 4) * std::cos(angle),
                    centre.y + (kFingertipRadius + 4) * std::sin(angle)};
        shown += Distance(picture.At(beside), lit) < 24 ? 1 : 0;
    }
    // The ring is drawn in the lit cell's colour; the lifted stack, drawn above the finger, may hide a part of it.
    EXPECT_GE(shown, directions * 3 / 4) << "directions around the fingertip that show the target";
}

} // namespace
} // namespace tessera::app::testing
