#include "GameFixture.h"
#include "Scripts/Tile.h"
#include "Scripts/TilesPoolManager.h"
#include "Scripts/TipsManager.h"
#include "engine/Node.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

// The idle tip on screen, or -1.
int ShownTip(const TipsManager& tips)
{
    for (std::size_t i = 0; i < tips.tips.size(); ++i)
    {
        if (tips.tips[i]->ActiveSelf())
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The tips an idle player sees, in the order they come.
std::vector<int> IdleTips(GameFixture& f, int count)
{
    TipsManager& tips = *f.scene.FindObjectOfType<TipsManager>();
    std::vector<int> seen;
    for (int cycle = 0; cycle < count; ++cycle)
    {
        EXPECT_TRUE(f.driver.RunUntil([&] { return ShownTip(tips) >= 0; }, tips.countdownDuration + 1)) << cycle;
        seen.push_back(ShownTip(tips));
        f.driver.RunSeconds(tips.tipDisplayDuration - 0.1f);
        EXPECT_GE(ShownTip(tips), 0);
        f.driver.RunSeconds(0.2f);
        EXPECT_EQ(ShownTip(tips), -1);
    }
    return seen;
}

// Every bubble that speaks to the player: the idle tips, the first level's guide and the game's banners.
std::vector<Node*> Bubbles(GameFixture& f)
{
    TipsManager& tips = *f.scene.FindObjectOfType<TipsManager>();
    std::vector<Node*> bubbles{tips.m_comboImage.Get(), tips.m_oneEmptyTileTip.Get(), f.Game().guidePanel.Get(),
                               f.Game().m_removeTip.Get(), f.Game().m_noLockTip.Get()};
    for (auto& tip : tips.tips)
    {
        bubbles.push_back(tip.Get());
    }
    return bubbles;
}

int BubblesShown(GameFixture& f)
{
    int shown = 0;
    for (Node* bubble : Bubbles(f))
    {
        shown += bubble->ActiveInHierarchy() ? 1 : 0;
    }
    return shown;
}

std::string TextsOf(const Node& bubble)
{
    std::string texts;
    for (Text* text : bubble.GetComponentsInChildren<Text>(true))
    {
        texts += text->text + " ";
    }
    return texts;
}

} // namespace

// The tips come as lessons, in the order the game needs them, the locked cells' one only on a board that has
// some, and then again from the first.
TEST(Tips, AnIdlePlayerSeesTheTipsInTheirTeachingOrder)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", 2);
    GameFixture withLocks(2, store);
    withLocks.OpenLevel();
    ASSERT_FALSE(withLocks.Board().LockedPlanes().empty());
    const int count = static_cast<int>(withLocks.scene.FindObjectOfType<TipsManager>()->tips.size());
    std::vector<int> lessons;
    for (int i = 0; i < 2 * count; ++i)
    {
        lessons.push_back(i % count);
    }
    EXPECT_EQ(IdleTips(withLocks, 2 * count), lessons);

    // A fresh attempt starts the lessons again; on a board whose locks are all open the last one is left out.
    withLocks.Game().Reload();
    for (const Ref<Node>& cell : std::vector<Ref<Node>>(withLocks.Board().LockedPlanes()))
    {
        withLocks.Board().UnlockGroundCell(cell.Get());
    }
    ASSERT_TRUE(withLocks.Board().LockedPlanes().empty());
    withLocks.OpenLevel();
    std::vector<int> withoutLock;
    for (int i = 0; i < 2 * (count - 1); ++i)
    {
        withoutLock.push_back(i % (count - 1));
    }
    EXPECT_EQ(IdleTips(withLocks, 2 * (count - 1)), withoutLock);
}

// The first level teaches merging and bursting before the first drop, which merges and bursts at once, and
// an idle player never sees two bubbles at a time, nor the guide's lesson told twice.
TEST(Tips, TheFirstLevelShowsOneBubbleAtATimeAndTeachesTheBurstBeforeTheFirstDrop)
{
    GameFixture f;
    f.OpenLevel();
    ASSERT_TRUE(f.Game().guidePanel->ActiveSelf());
    const std::string guide = TextsOf(*f.Game().guidePanel);
    EXPECT_NE(guide.find("burst"), std::string::npos) << guide;
    EXPECT_NE(guide.find("same colour"), std::string::npos) << guide;

    TipsManager& tips = *f.scene.FindObjectOfType<TipsManager>();
    for (float t = 0; t < 4 * tips.countdownDuration; t += 0.1f)
    {
        f.driver.RunSeconds(0.1f);
        ASSERT_LE(BubblesShown(f), 1) << "at " << t << " s";
    }
    EXPECT_TRUE(f.Game().guidePanel->ActiveSelf()) << "the guide stays until the first drop";

    // Bubbles that the game raises while a tip is up take its place.
    f.Game().guidePanel->SetActive(false);
    ASSERT_TRUE(f.driver.RunUntil([&] { return ShownTip(tips) >= 0; }, tips.countdownDuration + 1));
    tips.ShowOneEmptyTileTip();
    EXPECT_EQ(BubblesShown(f), 1);
    EXPECT_TRUE(tips.m_oneEmptyTileTip->ActiveSelf());
    ASSERT_TRUE(f.driver.RunUntil([&] { return ShownTip(tips) >= 0; }, 2 * tips.countdownDuration));
    tips.ShowComboImage(2);
    EXPECT_EQ(BubblesShown(f), 1);
    EXPECT_TRUE(tips.m_comboImage->ActiveSelf());
    ASSERT_TRUE(f.driver.RunUntil([&] { return ShownTip(tips) >= 0; }, 2 * tips.countdownDuration));
    f.Game().SetItemRemoveNum(1);
    f.Click("RemoveButton"); // the remove pick's hint
    EXPECT_TRUE(f.Game().m_removeTip->ActiveSelf());
    EXPECT_EQ(BubblesShown(f), 1);
}

TEST(Tips, PausingFreezesTheCountdownAndResetHidesEverything)
{
    GameFixture f;
    f.OpenLevel();
    TipsManager& tips = *f.scene.FindObjectOfType<TipsManager>();
    f.Game().onSettingsButtonClicked();
    f.driver.RunSeconds(tips.countdownDuration * 2);
    for (auto& tip : tips.tips)
    {
        EXPECT_FALSE(tip->ActiveSelf());
    }
    f.Game().onCloseSettingsButtonClicked();
    tips.ShowComboImage(1);
    f.driver.RunSeconds(0.6f);
    tips.ShowComboImage(2); // a second combo keeps the image up until a second after it
    f.driver.RunSeconds(0.8f);
    EXPECT_TRUE(tips.m_comboImage->ActiveSelf());
    f.driver.RunSeconds(0.3f);
    EXPECT_FALSE(tips.m_comboImage->ActiveSelf());
    tips.ShowOneEmptyTileTip();
    tips.ResetTips();
    EXPECT_FALSE(tips.m_oneEmptyTileTip->ActiveSelf());
    f.driver.RunSeconds(tips.countdownDuration + 1);
    for (auto& tip : tips.tips)
    {
        EXPECT_FALSE(tip->ActiveSelf()); // no countdown runs until the next StartTimer
    }
}

TEST(TilePool, TilesHandedInAreFiledAfterASecondOnePerFrameInOrder)
{
    GameFixture f;
    f.OpenLevel();
    auto& pool = *f.scene.Find("TilesPool")->GetComponent<TilesPoolManager>();
    EXPECT_EQ(pool.GetTile(0), nullptr);            // the game itself never hands tiles in
    TilesHolder& stack = *f.Tray().tilesHolders[0]; // five tiles of colour 0
    std::vector<Tile*> tiles;
    for (int i = 0; i < 3; ++i)
    {
        tiles.push_back(stack.tiles[static_cast<std::size_t>(i)].Get());
        pool.AddTile(*tiles.back());
    }
    pool.AddTile(*tiles[0]); // twice in one frame: queued once
    EXPECT_EQ(pool.m_tilesToAdd.size(), 3u);
    EXPECT_EQ(tiles[0]->GetNode().Parent(), &pool.GetNode());
    // The next frame takes them into a batch; its second of waiting ends 60 frames later.
    f.driver.StepFrames(61);
    EXPECT_EQ(pool.GetTile(0), nullptr);
    f.driver.StepFrames(1);
    EXPECT_EQ(pool.m_tilesDict[0].size(), 1u);
    f.driver.StepFrames(2);
    ASSERT_EQ(pool.m_tilesDict[0].size(), 3u);
    for (Tile* tile : tiles)
    {
        EXPECT_EQ(pool.GetTile(0), tile);
    }
    EXPECT_EQ(pool.GetTile(0), nullptr);
}
