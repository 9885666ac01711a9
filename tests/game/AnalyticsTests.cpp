/*
 * Plays the game through a fixture and compares the event names it sends, both their order and
 * their place among the game's own changes. The events reach whatever sink the scene's services
 * point to: the fixture's own list, a sink that adds a picture of the game to each name, or one
 * that writes a file. Expected lists hold the whole history, so a missing, extra or misplaced
 * event fails the comparison. Events get through only once the ad SDK is initialised, so a test
 * that wants them must first let the game run.
 */
#include "ItemsFixture.h"
#include "Scripts/AnalyticsManager.h"
#include "engine/Analytics.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

using namespace tessera;
using namespace tessera::ads;
using tessera::testing::GameFixture;
using tessera::testing::ItemsGame;
using tessera::testing::StoreWith;

namespace
{

// Records each event together with what the game looked like when it was sent.
struct SnapshotSink final : EventSink
{
    // Must be set before the first event arrives, since calling an empty std::function throws.
    std::function<std::string()> snapshot;
    std::vector<std::pair<std::string, std::string>> events;
    // The snapshot is taken inside the call, so it shows the game exactly as it stands when the
    // event is sent, before the sender goes on to its next step.
    void TrackEvent(const std::string& name) override { events.emplace_back(name, snapshot()); }
};

// What each level reports when it is won, and then when Next leaves it.
struct LevelEvents
{
    int level;
    std::vector<std::string> win;
    std::vector<std::string> next;
};

// The guided tray of level 1 is never finished, so the next level's first tray still reports "4".
const LevelEvents kLevelEvents[] = {
    {1, {"5"}, {"6", "4"}}, {2, {"8"}, {}},   {3, {"9"}, {}},  {4, {"10"}, {}},  {5, {"11"}, {}}, {6, {"12"}, {}},
    {7, {"13"}, {}},        {8, {"14"}, {}},  {9, {"15"}, {}}, {10, {"16"}, {}}, {11, {}, {}},    {12, {}, {}},
    {13, {}, {}},           {14, {}, {}},     {15, {}, {}},    {16, {}, {}},     {17, {}, {}},    {18, {}, {}},
    {19, {}, {}},           {20, {"17"}, {}}, {21, {}, {}},    {22, {}, {}},     {23, {}, {}},    {24, {}, {}},
    {25, {}, {}},           {26, {}, {}},     {27, {}, {}},    {28, {}, {}},     {29, {}, {}},    {30, {"18"}, {}},
    {31, {}, {}},
};

} // namespace

// Level by level from 1 to 31: each win reports its event (or none) as the reward panel opens, before the
// interstitial of levels from 2 on; Next reports "6" only when it leaves level 1.
TEST(Analytics, WinsAndNextReportTheirEventsLevelByLevel)
{
    // With nothing stored the game begins at level 1, which the first row asserts; later rows rely
    // on Next having moved the same game on by one level.
    ItemsGame g(StoreWith({}));
    // The handler copies the whole event list when the interstitial appears, so a win event sent
    // after the advertisement would be absent from the copy.
    std::vector<std::string> seenAtInterstitial;
    Subscription s =
        g.Sdk()
            .Events(AdFormat::Interstitial)
            .displayed.Subscribe([&](const std::string&, const AdInfo&) { seenAtInterstitial = g.events.events; });
    for (const LevelEvents& row : kLevelEvents)
    {
        SCOPED_TRACE(row.level);
        GameManager& game = g.Game();
        ASSERT_EQ(game.levelNo, row.level);
        // Starts from everything sent so far. Level 1 adds "5" at the win and then "6" and "4";
        // level 11 adds nothing, so the list must come out unchanged.
        std::vector<std::string> expected = g.events.events;
        // Without this, a level that showed no interstitial could pass on an old copy: level 12
        // sends no event, so its expected list equals the one copied at level 11.
        seenAtInterstitial.clear();
        // Adding the slider's full maximum wins the level whatever progress it already has.
        game.IncreaseLevelSlider(game.slider->maxValue);
        g.driver.RunSeconds(0.6f);
        ASSERT_TRUE(game.m_rewardPanel->ActiveSelf());
        expected.insert(expected.end(), row.win.begin(), row.win.end());
        EXPECT_EQ(g.events.events, expected);
        if (row.level > 1)
        {
            EXPECT_EQ(seenAtInterstitial, expected);
        }
        else
        {
            EXPECT_TRUE(seenAtInterstitial.empty());
        }

        g.Press("ClaimButton");
        g.driver.RunSeconds(0.6f);
        g.Press("NextButton");
        // The row's second list is compared after the next level has been opened, so it covers
        // what Next sends and what that opening sends.
        expected.insert(expected.end(), row.next.begin(), row.next.end());
        g.OpenLevel();
        EXPECT_EQ(g.events.events, expected);
    }
}

TEST(Analytics, RewardEventsComeBeforeOrAfterTheirEffectAsEachRewardDefines)
{
    ItemsGame g(StoreWith({{"Level", 2}}));
    SnapshotSink sink;
    GameManager& game = g.Game();
    // The text is the remove, exchange and respawn counts, then the state, then the number of
    // locked cells: "110 playing locks 1" means one remove, one exchange, no respawn and one cell
    // still locked.
    sink.snapshot = [&game, &g]
    {
        return std::to_string(game.ItemRemoveNum()) + std::to_string(game.ItemExchangeNum()) +
               std::to_string(game.ItemRespawnNum()) + (game.retryPanel->ActiveSelf() ? " lost" : " playing") +
               " locks " + std::to_string(g.Board().LockedPlanes().size());
    };
    // From here on events go to this sink and no longer to the fixture's list, so what the level
    // start sent is not part of the comparison.
    g.scene.GetServices().analytics = &sink;
    // Stops the test if there is no locked cell, because front() on an empty list below would be
    // undefined.
    ASSERT_EQ(g.Board().LockedPlanes().size(), 1u);
    PlaneBase& locked = *g.Board().LockedPlanes().front()->GetComponent<PlaneBase>();

    g.Press(*game.m_removeButton);                      // "21" before the count rises
    g.Press(*game.m_exchangeButton);                    // "22" after
    g.Press(*game.m_respawnButton);                     // "23" after
    g.Press(*locked.m_lockBtn->GetComponent<Button>()); // "20" after the cell has opened
    game.Retry();
    g.driver.RunSeconds(0.6f);
    g.Press("ReviveButton"); // "24" first, while the level is still lost
    game.IncreaseLevelSlider(game.slider->maxValue);
    g.driver.RunSeconds(0.6f); // the win of level 2 reports "8"
    g.Press("ClaimButton");
    g.driver.RunSeconds(0.6f);
    g.Press("GreatStartButton"); // "19" before the counts rise
    // The digits show the order of event and effect: "21" still sees 000, while "22" sees 110
    // because the exchange count has already risen. Comparing the full list also shows that losing
    // the level by Retry sends nothing.
    EXPECT_EQ(sink.events, (std::vector<std::pair<std::string, std::string>>{
                               {"21", "000 playing locks 1"},
                               {"22", "110 playing locks 1"},
                               {"23", "111 playing locks 1"},
                               {"20", "111 playing locks 0"},
                               {"24", "111 lost locks 0"},
                               {"8", "111 playing locks 0"},
                               {"19", "111 playing locks 0"},
                           }));
    // One from the remove button and one from the great start, whose event above still saw a count
    // of 1.
    EXPECT_EQ(game.ItemRemoveNum(), 2);
}

TEST(Analytics, EventsSentWhileTheSdkIsStillInitialisingAreLost)
{
    GameFixture f;
    ASSERT_FALSE(AdSdk::Find(f.scene)->IsInitialized());
    f.host.GetAnalyticsManager().TrackEvent("5");
    // Gives the SDK time to initialise. The list is still empty afterwards, so the early "5" was
    // dropped and not held back for later delivery.
    f.driver.RunSeconds(1);
    ASSERT_TRUE(AdSdk::Find(f.scene)->IsInitialized());
    EXPECT_TRUE(f.events.events.empty());
    f.host.GetAnalyticsManager().TrackEvent("6");
    EXPECT_EQ(f.events.events, (std::vector<std::string>{"6"}));
}

TEST(Analytics, EventsAreWrittenAsJsonLinesToTheEventsFile)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessera-analytics-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, so that the file holds
    // this run's events alone.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::path file = folder / "events.jsonl";
    // Declared outside the block below so that it outlives the fixture, whose services hold a
    // plain pointer to it.
    JsonlEventSink sink(file.string());
    {
        GameFixture f;
        f.scene.GetServices().analytics = &sink;
        f.OpenLevel();
        f.Game().IncreaseLevelSlider(30);
        f.driver.RunSeconds(0.6f);
    }
    std::ifstream in(file);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
    {
        // A line that is not valid JSON makes parse throw, which fails the test.
        nlohmann::json event = nlohmann::json::parse(line);
        EXPECT_TRUE(event["time"].is_number());
        names.push_back(event["name"].get<std::string>());
    }
    // "1" comes from opening the level and "5" from winning level 1, in the order of the lines.
    EXPECT_EQ(names, (std::vector<std::string>{"1", "5"}));
    std::filesystem::remove_all(folder);
}
