/*
 * Checks that the counts in the key-value store, the values the game controller reports and the
 * labels on screen stay in step. Each test builds a GameFixture, some over a store filled
 * beforehand, lets the scene come up, then changes counts through setters or taps and reads them
 * back from store, game and labels. The item table lets one loop cover the three items through
 * member pointers. A store has to be filled before the fixture is built over it, because the
 * counts are loaded on creation.
 */
#include "GameFixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

// One item's counter with the label, the button carrying the "Video" badge, and the store key it writes.
struct Item
{
    const char* key;
    void (GameManager::*set)(int);
    int (GameManager::*get)() const;
    Ref<Text> GameManager::*label;
    Ref<Button> GameManager::*button;
};

// The order matters: the test of stored counts pairs these rows by index with its own list of
// owned numbers.
const Item kItems[] = {
    {"ItemRemoveNum", &GameManager::SetItemRemoveNum, &GameManager::ItemRemoveNum, &GameManager::m_removeText,
     &GameManager::m_removeButton},
    {"ItemExchangeNum", &GameManager::SetItemExchangeNum, &GameManager::ItemExchangeNum, &GameManager::m_exchangeText,
     &GameManager::m_exchangeButton},
    {"ItemRespawnNum", &GameManager::SetItemRespawnNum, &GameManager::ItemRespawnNum, &GameManager::m_respawnText,
     &GameManager::m_respawnButton},
};

// Reads the label node's own active flag, so a hidden parent does not turn the answer false.
bool LabelShown(GameManager& game, const Item& item)
{
    return (game.*item.label)->GetNode().ActiveSelf();
}

// The child is looked up by name and used at once, so each item's button needs a child called
// "Video".
bool BadgeShown(GameManager& game, const Item& item)
{
    return (game.*item.button)->GetNode().FindChild("Video")->ActiveSelf();
}

// Finds the music by its looping, as the source number is not fixed here. Sources 1 to 8 are
// probed and the first looping one wins; 0 means that none loops.
int MusicSource(const GameFixture& f)
{
    for (int source = 1; source <= 8; ++source)
    {
        if (f.audio->IsLooping(source))
        {
            return source;
        }
    }
    return 0;
}

// Presses and releases at the control's own position, then steps one frame so that the effects can
// be checked on return. A control that is not found ends only this helper: the calling test is
// marked as failed but runs on.
void Tap(GameFixture& f, const std::string& control)
{
    Node* node = f.scene.Find(control);
    ASSERT_NE(node, nullptr) << control;
    Vec3 p = node->WorldPosition();
    f.scene.GetInput().PointerDown({p.x, p.y});
    f.scene.GetInput().PointerUp({p.x, p.y});
    f.driver.StepFrames(1);
}

} // namespace

TEST(StoredCounters, AnEmptyStoreStartsAtLevelOneWithNothingOwnedAndEverySettingOn)
{
    GameFixture f;
    f.driver.StepFrames(1);
    GameManager& game = f.Game();
    EXPECT_EQ(game.levelNo, 1);
    EXPECT_EQ(game.TotalGold(), 0);
    EXPECT_EQ(game.m_goldText->text, "0");
    for (const Item& item : kItems)
    {
        EXPECT_EQ((game.*item.get)(), 0) << item.key;
        EXPECT_FALSE(LabelShown(game, item)) << item.key;
        EXPECT_TRUE(BadgeShown(game, item)) << item.key;
        // Creation writes the loaded counts back.
        EXPECT_TRUE(f.store->HasKey(item.key)) << item.key;
        // The fallback of -1 tells a stored 0 from a missing key.
        EXPECT_EQ(f.store->GetInt(item.key, -1), 0) << item.key;
    }
    EXPECT_EQ(f.store->GetInt("TotalGold", -1), 0);
    // Unlike the counts, the level is not written on creation: level 1 above comes from the
    // default alone.
    EXPECT_FALSE(f.store->HasKey("Level"));
    EXPECT_TRUE(game.GetSettings().soundToggleValue);
    EXPECT_TRUE(game.GetSettings().vibrateToggleValue);
    EXPECT_TRUE(game.GetSettings().soundEffectToggleValue);
    // Stops the test when no music plays, since source 0 would make the mute check below
    // meaningless.
    ASSERT_NE(MusicSource(f), 0);
    EXPECT_FALSE(f.audio->IsMuted(MusicSource(f)));
    for (const char* key : {"Sound", "Vibrate", "SoundEffect"})
    {
        // The settings are on by default, and reading them must leave no key behind.
        EXPECT_FALSE(f.store->HasKey(key)) << key;
    }
}

TEST(StoredCounters, StoredCountsAreShownOnCreation)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("TotalGold", 250);
    store->SetInt("ItemRemoveNum", 2);
    store->SetInt("ItemRespawnNum", 1);
    GameFixture f(1, store);
    f.driver.StepFrames(1);
    GameManager& game = f.Game();
    EXPECT_EQ(game.m_goldText->text, "250");
    // In the order of kItems: 2 to remove, none to exchange, 1 to respawn. The exchange key is
    // left out of the store, so its 0 also covers a missing key beside stored ones.
    const int owned[] = {2, 0, 1};
    for (int i = 0; i < 3; ++i)
    {
        const Item& item = kItems[i];
        EXPECT_EQ((game.*item.get)(), owned[i]) << item.key;
        EXPECT_EQ((game.*item.label)->text, std::to_string(owned[i])) << item.key;
        EXPECT_EQ(LabelShown(game, item), owned[i] > 0) << item.key;
        EXPECT_EQ(BadgeShown(game, item), owned[i] == 0) << item.key;
    }
}

TEST(StoredCounters, TheCountLabelShowsFromOneAndTheVideoBadgeAtZero)
{
    struct Step
    {
        int value;
        bool labelShown;
    };
    // Only 0 -> 1 or more shows the label and only a 0 hides it: 1 -> 2 and 2 -> 1 change nothing, and a
    // negative count (stored and shown as it is) leaves both as they were, as does raising it again.
    const Step steps[] = {{1, true},  {2, true},  {1, true},   {0, false}, {2, true},
                          {-1, true}, {0, false}, {-1, false}, {3, false}, {0, false}};
    GameFixture f;
    f.driver.StepFrames(1);
    GameManager& game = f.Game();
    // One game serves all three items. The steps build on each other, so their order counts: the
    // first expects the label hidden at 0, and -1 appears twice, once after 2 with the label shown
    // and once after 0 with it hidden.
    for (const Item& item : kItems)
    {
        for (const Step& step : steps)
        {
            (game.*item.set)(step.value);
            EXPECT_EQ((game.*item.get)(), step.value) << item.key;
            // The fallback must not be one of the step values; -1 is one, so -99 stands for a
            // missing key here.
            EXPECT_EQ(f.store->GetInt(item.key, -99), step.value) << item.key;
            EXPECT_EQ((game.*item.label)->text, std::to_string(step.value)) << item.key;
            EXPECT_EQ(LabelShown(game, item), step.labelShown) << item.key << " " << step.value;
            EXPECT_EQ(BadgeShown(game, item), !step.labelShown) << item.key << " " << step.value;
        }
    }
}

TEST(StoredCounters, GoldIsReadFromTheStoreOnEveryRead)
{
    GameFixture f;
    f.driver.StepFrames(1);
    GameManager& game = f.Game();
    game.SetTotalGold(40);
    EXPECT_EQ(game.m_goldText->text, "40");
    EXPECT_EQ(f.store->GetInt("TotalGold"), 40);
    // Changes the store behind the game's back. A value cached by SetTotalGold would still read
    // 40.
    f.store->SetInt("TotalGold", 77);
    EXPECT_EQ(game.TotalGold(), 77);
    // With the key gone the gold reads as 0, not as the last known 77.
    f.store->DeleteKey("TotalGold");
    EXPECT_EQ(game.TotalGold(), 0);
}

TEST(StoredCounters, APurchaseWritesTheGoldAndTheItem)
{
    auto store = std::make_shared<MemoryStore>();
    // Enough for one purchase but not for two: the first takes 100 and leaves 99, one short of the
    // price.
    store->SetInt("TotalGold", 199);
    GameFixture f(1, store);
    f.OpenLevel();
    Tap(f, "ShopButton");
    Tap(f, "Buy1");
    EXPECT_EQ(store->GetInt("TotalGold"), 99);
    EXPECT_EQ(store->GetInt("ItemExchangeNum"), 1);
    EXPECT_EQ(f.Game().m_goldText->text, "99");
    Tap(f, "Buy1"); // 99 gold buys nothing
    // A refused purchase must leave both sides alone, neither taking gold nor adding an item.
    EXPECT_EQ(store->GetInt("TotalGold"), 99);
    EXPECT_EQ(store->GetInt("ItemExchangeNum"), 1);
}

TEST(StoredCounters, TheFavouritesRewardStoresItsTimeOnceTheSceneMakesItReachable)
{
    GameFixture f;
    f.OpenLevel();
    GameManager& game = f.Game();
    game.ShowFavoritePanel(true);
    Tap(f, "CollectButton"); // not interactive from creation on
    EXPECT_FALSE(f.store->HasKey("LastGetFavoriteRewardTime"));
    EXPECT_EQ(game.ItemRemoveNum(), 0);

    // The test enables the button by hand, so the second tap goes through the same path as the
    // first and differs only in this flag.
    game.m_collectButton->interactable = true;
    Tap(f, "CollectButton");
    EXPECT_FALSE(f.store->GetString("LastGetFavoriteRewardTime").empty());
    // Each item was at 0 before, so a 1 means that the reward was given once.
    for (const Item& item : kItems)
    {
        EXPECT_EQ(f.store->GetInt(item.key), 1) << item.key;
    }
    EXPECT_FALSE(game.m_collectPanel->ActiveSelf());
}

TEST(StoredCounters, HomeErasesEveryKeyAndTheGameStartsOverWithNothing)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", 7);
    store->SetInt("TotalGold", 500);
    for (const Item& item : kItems)
    {
        store->SetInt(item.key, 3);
    }
    // A stored 1 under "Sound" switches the music off, so the unmuted music at the end shows that
    // the setting was really forgotten.
    for (const char* key : {"Sound", "Vibrate", "SoundEffect", "ItemShare", "ReviveShare"})
    {
        store->SetInt(key, 1);
    }
    store->SetString("LastGetFavoriteRewardTime", "Mon Jan  1 10:00:00 2024");
    GameFixture f(1, store);
    f.OpenLevel();
    // Has to name each key stored above; one left out here would go unchecked.
    const char* const keys[] = {"Level",           "TotalGold",      "ItemRemoveNum",
                                "ItemExchangeNum", "ItemRespawnNum", "Sound",
                                "Vibrate",         "SoundEffect",    "LastGetFavoriteRewardTime",
                                "ItemShare",       "ReviveShare"};
    // The keys are checked before another frame runs, because the reloaded scene writes some of
    // them again and would hide a key that had survived.
    f.Game().Home();
    for (const char* key : keys)
    {
        EXPECT_FALSE(store->HasKey(key)) << key;
    }

    // At the end of the frame the scene is loaded anew; its controller writes its empty counts back.
    f.driver.StepFrames(1);
    // Level and settings stay absent after the reload, while the gold comes back as a written 0,
    // not as a missing key.
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_FALSE(store->HasKey("Sound"));
    EXPECT_EQ(store->GetInt("TotalGold", -1), 0);
    f.driver.StepFrames(1);
    // Fetched only now, after the reload, so that the checks read the new scene's controller.
    GameManager& game = f.Game();
    EXPECT_EQ(game.levelText->text, "Level 1");
    EXPECT_EQ(game.m_goldText->text, "0");
    for (const Item& item : kItems)
    {
        EXPECT_EQ(store->GetInt(item.key, -1), 0) << item.key;
        EXPECT_TRUE(BadgeShown(game, item)) << item.key;
    }
    EXPECT_TRUE(game.GetSettings().soundToggleValue && game.GetSettings().vibrateToggleValue &&
                game.GetSettings().soundEffectToggleValue);
    EXPECT_FALSE(f.audio->IsMuted(MusicSource(f)));
}
