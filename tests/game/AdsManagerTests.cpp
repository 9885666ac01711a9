#include "ItemsFixture.h"
#include "engine/Log.h"
#include "engine/ads/AdOverlay.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace tessera;
using namespace tessera::ads;
using tessera::testing::GameFixture;
using tessera::testing::ItemsGame;
using tessera::testing::StoreWith;

namespace
{

// Counts how often each format is displayed.
struct DisplayLog
{
    explicit DisplayLog(AdSdk& sdk)
    {
        for (AdFormat format : kAllFormats)
        {
            subscriptions.push_back(sdk.Events(format).displayed.Subscribe(
                [this, format](const std::string&, const AdInfo&) { ++shown[static_cast<std::size_t>(format)]; }));
        }
    }
    int Shown(AdFormat format) const { return shown[static_cast<std::size_t>(format)]; }

    std::array<int, 3> shown{};
    std::vector<Subscription> subscriptions;
};

std::vector<double> Gaps(const std::vector<double>& times)
{
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i)
    {
        gaps.push_back(times[i] - times[i - 1]);
    }
    return gaps;
}

void ExpectGaps(const std::vector<double>& gaps, const std::vector<double>& expected)
{
    ASSERT_EQ(gaps.size(), expected.size());
    for (std::size_t i = 0; i < gaps.size(); ++i)
    {
        // One frame passes between a request and the failure it gets back.
        EXPECT_NEAR(gaps[i], expected[i], 0.04) << "retry " << i + 1;
    }
}

} // namespace

TEST(AdsManager, FailedLoadsAreRetriedAfterTwoFourEightUpToSixtyFourSecondsAndASuccessStartsOver)
{
    struct Case
    {
        AdFormat format;
        void (AdsManager::*show)();
    };
    for (const Case& c : {Case{AdFormat::Interstitial, &AdsManager::ShowInterstitialAd},
                          Case{AdFormat::Rewarded, &AdsManager::ShowRewardedAd}})
    {
        SCOPED_TRACE(FormatName(c.format));
        auto network = std::make_shared<FakeAdNetwork>();
        network->Script(c.format, {false, false, false, false, false, false, false, true});
        network->SetDefaultFill(c.format, false);
        ItemsGame g(StoreWith({{"Level", 2}}), true, 1, network);
        // The app-open advertisement has been shown: the two other formats load from then on.
        ASSERT_FALSE(g.host.GetAdsManager().isAppOpen);
        g.driver.RunSeconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
        ExpectGaps(Gaps(network->RequestTimes(c.format)), {2, 4, 8, 16, 32, 64, 64});
        EXPECT_EQ(c.format == AdFormat::Interstitial ? g.host.GetAdsManager().InterstitialRetryAttempt()
                                                     : g.host.GetAdsManager().RewardAdRetryAttempt(),
                  0);

        // Shown, the advertisement is loaded again; that load fails and is retried after 2 s once more.
        (g.host.GetAdsManager().*c.show)();
        g.driver.RunSeconds(3);
        std::vector<double> gaps = Gaps(network->RequestTimes(c.format));
        ASSERT_EQ(gaps.size(), 9u);
        EXPECT_NEAR(gaps.back(), 2, 0.04);
    }
}

TEST(AdsManager, AnAppOpenAdvertisementThatFailsToLoadLeavesTheRewardedAndInterstitialFormatsWorking)
{
    // Until the app-open advertisement has been shown or has failed, the other formats wait.
    auto network = std::make_shared<FakeAdNetwork>();
    network->SetDefaultFill(AdFormat::AppOpen, false);
    network->SetLatency(1);
    GameFixture f(1, StoreWith({{"Level", 2}}));
    f.scene.FindObjectOfType<AdSdk>()->SetNetwork(network);
    f.driver.RunSeconds(1);
    ASSERT_TRUE(f.host.GetAdsManager().isAppOpen);
    EXPECT_EQ(network->RequestCount(AdFormat::Rewarded) + network->RequestCount(AdFormat::Interstitial), 0);

    // Its failure sets them up; it is not retried, and a rewarded advertisement played to its end grants.
    f.driver.RunSeconds(2);
    EXPECT_TRUE(f.host.GetAdsManager().isAppOpen);
    EXPECT_EQ(network->RequestCount(AdFormat::AppOpen), 1);
    EXPECT_EQ(network->RequestCount(AdFormat::Rewarded), 1);
    EXPECT_EQ(network->RequestCount(AdFormat::Interstitial), 1);
    LogCapture log;
    DisplayLog shown(*f.scene.FindObjectOfType<AdSdk>());
    f.OpenLevel();
    f.Click("RemoveButton");
    EXPECT_EQ(shown.Shown(AdFormat::Rewarded), 1);
    EXPECT_EQ(f.Game().ItemRemoveNum(), 1);
    EXPECT_TRUE(log.Contains("Rewarded ad displayed"));
    f.Game().Retry();
    EXPECT_EQ(shown.Shown(AdFormat::Interstitial), 1);
}

// The client's own house network fails the one app-open load now and then (its fill and failure rates); every
// run must still grant what a rewarded advertisement promises.
TEST(AdsManager, WithTheHouseNetworkEveryRunGrantsTheRewardOfAnAdvertisementWatchedToItsEnd)
{
    for (std::uint64_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        ItemsGame g(StoreWith({{"Level", 2}}), true, seed, std::make_shared<HouseAdNetwork>(HouseAdSettings{}, seed));
        AdOverlay& overlay = *g.scene.FindObjectOfType<AdOverlay>();
        GameManager& game = g.Game();
        // A player who closes every advertisement and presses the remove button until one plays.
        for (int frame = 0; frame < 60 * 180 && game.ItemRemoveNum() == 0; ++frame)
        {
            if (overlay.IsOpen())
            {
                if (overlay.closeButton->GetNode().ActiveSelf())
                {
                    g.Press(*overlay.closeButton);
                }
            }
            else if (frame % 120 == 0)
            {
                g.Press(*game.m_removeButton);
            }
            g.driver.StepFrames(1);
        }
        EXPECT_EQ(game.ItemRemoveNum(), 1);
    }
}

TEST(AdsManager, BeforeTheSdkIsInitialisedShowRequestsDoNothingAtAll)
{
    GameFixture f;
    auto network = std::make_shared<FakeAdNetwork>();
    network->SetLatency(5); // the app-open answer comes later
    AdSdk& sdk = *AdSdk::Find(f.scene);
    sdk.SetNetwork(network);
    ASSERT_FALSE(sdk.IsInitialized());
    f.host.GetAdsManager().ShowInterstitialAd();
    f.host.GetAdsManager().ShowRewardedAd();
    f.driver.RunSeconds(1);
    ASSERT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(network->RequestCount(AdFormat::Interstitial), 0);
    EXPECT_EQ(network->RequestCount(AdFormat::Rewarded), 0);
    EXPECT_EQ(network->RequestCount(AdFormat::AppOpen), 1);
}

TEST(AdsManager, TheAppOpenAdvertisementIsShownOnceAndReloadedAfterItCloses)
{
    GameFixture f;
    auto network = std::make_shared<FakeAdNetwork>();
    AdSdk& sdk = *AdSdk::Find(f.scene);
    sdk.SetNetwork(network);
    DisplayLog shown(sdk);
    LogCapture log;
    f.driver.RunSeconds(10);
    EXPECT_EQ(shown.Shown(AdFormat::AppOpen), 1);
    EXPECT_EQ(network->RequestCount(AdFormat::AppOpen), 2);
    EXPECT_TRUE(sdk.IsReady(AdFormat::AppOpen, f.host.GetAdsManager().openAppId));
    EXPECT_FALSE(f.host.GetAdsManager().isAppOpen);
    EXPECT_EQ(network->RequestCount(AdFormat::Interstitial), 1);
    EXPECT_EQ(network->RequestCount(AdFormat::Rewarded), 1);

    f.Game().Retry();
    EXPECT_EQ(shown.Shown(AdFormat::Interstitial), 1);
    EXPECT_TRUE(log.Contains("Interstitial ad displayed"));
}

TEST(AdsManager, TheControllerOutlivesASceneLoadWithItsState)
{
    ItemsGame g;
    AdsManager& ads = g.host.GetAdsManager();
    int granted = 0;
    ads.SetCurrentRewardAdCallback([&granted] { ++granted; });
    g.Game().Home();
    g.driver.StepFrames(2);
    EXPECT_EQ(g.scene.FindObjectsOfType<AdsManager>(), std::vector<AdsManager*>{&ads});
    EXPECT_FALSE(ads.isAppOpen);
    ads.ShowRewardedAd();
    EXPECT_EQ(granted, 1);
}

TEST(AdsManager, TheRewardSlotKeepsItsCallbackAndTheNextRequestReplacesIt)
{
    ItemsGame g;
    AdsManager& ads = g.host.GetAdsManager();
    std::vector<std::string> runs;
    g.Game().ShowVedioAds([&runs] { runs.push_back("first"); });
    g.driver.StepFrames(1);
    ads.ShowRewardedAd(); // the slot still holds the first callback
    g.driver.StepFrames(1);
    g.Game().ShowVedioAds([&runs] { runs.push_back("second"); });
    g.Game().ShowVedioAds(); // no action: nothing is shown and the slot is kept
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "first", "second"}));
    EXPECT_TRUE(ads.getVedioAdRewardEvent);
}

// The house network on the game's own overlay: the advertisement covers the game, counts down on real time,
// grants the reward at its end and closes with its control.
TEST(AdsManager, AHouseAdvertisementCoversTheGameAndGrantsItsRewardWhenItsCountdownEnds)
{
    HouseAdSettings settings;
    settings.fillRate = 1;
    settings.failureRate = 0;
    settings.latencySeconds = 0.5f;
    settings.appOpenSeconds = 2;
    settings.rewardedSeconds = 3;
    ItemsGame g(StoreWith({{"Level", 2}}), true, 1, std::make_shared<HouseAdNetwork>(settings));
    AdOverlay& overlay = *g.scene.FindObjectOfType<AdOverlay>();
    ASSERT_TRUE(overlay.IsOpen()); // the app-open advertisement, shown since 0.75 s
    EXPECT_FALSE(overlay.closeButton->GetNode().ActiveSelf());
    g.driver.RunSeconds(0.6f);
    g.Press(*overlay.closeButton);
    ASSERT_FALSE(overlay.IsOpen());

    GameManager& game = g.Game();
    g.Press(*game.m_removeButton);
    ASSERT_TRUE(overlay.IsOpen());
    EXPECT_FALSE(game.m_isGamePaused);
    EXPECT_EQ(overlay.countdown->text, "3");
    EXPECT_FALSE(overlay.closeButton->GetNode().ActiveSelf());

    // A press on a tray stack lands on the advertisement, not on the stack.
    TilesHolder& stack = *g.Tray().tilesHolders.front();
    Vec3 home = stack.GetNode().WorldPosition();
    g.scene.GetInput().PointerDown(g.ScreenOf(home));
    g.driver.StepFrames(2);
    g.scene.GetInput().PointerMove({100, 100});
    g.driver.StepFrames(2);
    EXPECT_EQ(stack.GetNode().WorldPosition(), home);
    g.scene.GetInput().PointerUp({100, 100});
    g.driver.StepFrames(1);

    g.driver.RunSeconds(2.7f);
    EXPECT_EQ(game.ItemRemoveNum(), 0);
    g.driver.RunSeconds(0.3f);
    EXPECT_EQ(game.ItemRemoveNum(), 1);
    EXPECT_TRUE(overlay.IsOpen());
    EXPECT_TRUE(overlay.closeButton->GetNode().ActiveSelf());
    g.Press(*overlay.closeButton);
    EXPECT_FALSE(overlay.IsOpen());
    EXPECT_EQ(g.events.events.back(), "21");
}

TEST(AdsManager, AfterAReloadOnlyTheNewControllerListensAndItLoadsOneAppOpenAdvertisementThatIsNeverShown)
{
    // The first app-open advertisement fills; every later one fails, so each load request reaches the network.
    auto network = std::make_shared<FakeAdNetwork>();
    network->Script(AdFormat::AppOpen, {true});
    network->SetDefaultFill(AdFormat::AppOpen, false);
    ItemsGame g(StoreWith({{"Level", 2}}), true, 1, network);
    DisplayLog shown(g.Sdk());
    AdsManager& ads = g.host.GetAdsManager();
    ASSERT_FALSE(ads.isAppOpen);
    int before = network->RequestCount(AdFormat::AppOpen);

    g.Game().Home();
    g.driver.RunSeconds(1);
    EXPECT_EQ(g.scene.FindObjectsOfType<AdsManager>(), std::vector<AdsManager*>{&ads});
    EXPECT_FALSE(ads.isAppOpen);
    EXPECT_EQ(g.Sdk().initialized.HandlerCount(), 1u);
    EXPECT_EQ(g.Sdk().Events(AdFormat::AppOpen).hidden.HandlerCount(), 1u);
    EXPECT_EQ(network->RequestCount(AdFormat::AppOpen), before + 1);
    EXPECT_EQ(shown.Shown(AdFormat::AppOpen), 0);
}

namespace
{

// One use of a rewarded advertisement: what puts its button in front of the player, the button, and what the
// player has once the reward is granted.
struct RewardedUse
{
    const char* name;
    std::function<void(ItemsGame&)> open;
    const char* button;
    std::function<bool(ItemsGame&)> granted;
};

void OpenWonLevel(ItemsGame& g)
{
    g.Game().IncreaseLevelSlider(g.Game().slider->maxValue);
    g.driver.RunSeconds(0.6f);
}

std::vector<RewardedUse> RewardedUses()
{
    auto nothing = [](ItemsGame&) {};
    return {
        {"remove", nothing, "RemoveButton", [](ItemsGame& g) { return g.Game().ItemRemoveNum() == 1; }},
        {"exchange", nothing, "ExchangeButton", [](ItemsGame& g) { return g.Game().ItemExchangeNum() == 1; }},
        {"respawn", nothing, "RespawnButton", [](ItemsGame& g) { return g.Game().ItemRespawnNum() == 1; }},
        {"revive",
         [](ItemsGame& g)
         {
             g.Game().Retry();
             g.driver.RunSeconds(0.6f);
         },
         "ReviveButton", [](ItemsGame& g) { return !g.Game().retryPanel->ActiveSelf(); }},
        {"double claim", OpenWonLevel, "DoubleClaimButton",
         [](ItemsGame& g) { return !g.Game().m_rewardPanel->ActiveSelf(); }},
        {"great start",
         [](ItemsGame& g)
         {
             OpenWonLevel(g);
             g.Press("ClaimButton");
             g.driver.RunSeconds(1.1f);
         },
         "GreatStartButton", [](ItemsGame& g) { return g.Game().ItemRemoveNum() == 1; }},
        {"unlock", nothing, "", [](ItemsGame& g) { return g.Board().LockedPlanes().empty(); }},
    };
}

// A player who waits and touches nothing: a few frames a second are enough for the advertisements' answers.
void IdleFor(ItemsGame& g, float seconds)
{
    constexpr float kIdleFrame = 0.25f;
    for (float waited = 0; waited < seconds; waited += kIdleFrame)
    {
        g.scene.Step(kIdleFrame);
    }
}

// The button of the use; the unlock's is the first locked cell's.
Button& ButtonOf(ItemsGame& g, const RewardedUse& use)
{
    if (*use.button != '\0')
    {
        return *g.scene.Find(use.button)->GetComponent<Button>();
    }
    return *g.Board().LockedPlanes().front()->GetComponent<PlaneBase>()->m_lockBtn->GetComponent<Button>();
}

} // namespace

// However late the app-open advertisement answers, or if it never does, a rewarded advertisement watched to its
// end grants its reward: asked for before the app-open answer or after it. A player who gets nothing presses
// again (the first press of a run loads the rewarded advertisement).
TEST(AdsManager, ARewardedAdvertisementWatchedToItsEndGrantsItsRewardWhateverTheAppOpenAnswer)
{
    constexpr float kNever = std::numeric_limits<float>::infinity();
    constexpr float kAfterTheAnswers = 110;
    for (float appOpenLatency : {20.0f, 100.0f, kNever})
    {
        for (float askedAt : {0.0f, kAfterTheAnswers})
        {
            for (const RewardedUse& use : RewardedUses())
            {
                SCOPED_TRACE(std::string(use.name) + ", app-open answer " +
                             (appOpenLatency == kNever
                                  ? std::string("never")
                                  : "after " + std::to_string(static_cast<int>(appOpenLatency)) + " s") +
                             ", asked at " + std::to_string(static_cast<int>(askedAt)) + " s");
                auto network = std::make_shared<FakeAdNetwork>();
                network->SetLatency(1.5f);
                network->SetLatency(AdFormat::AppOpen, appOpenLatency);
                ItemsGame g(StoreWith({{"Level", 2}}), true, 1, network);
                IdleFor(g, askedAt);
                ASSERT_EQ(g.host.GetAdsManager().isAppOpen, askedAt < appOpenLatency);
                use.open(g);
                ASSERT_TRUE(ButtonOf(g, use).GetNode().ActiveInHierarchy());
                for (int press = 0; press < 3 && !use.granted(g); ++press)
                {
                    g.Press(ButtonOf(g, use));
                    g.driver.RunSeconds(2);
                }
                EXPECT_TRUE(use.granted(g));
            }
        }
    }
}

// The app-open answer that comes while a rewarded advertisement plays cannot be shown over it; the reward comes at
// the end of the rewarded one, once.
TEST(AdsManager, AnAppOpenAnswerDuringARewardedAdvertisementLeavesItsRewardGrantedOnce)
{
    auto network = std::make_shared<FakeAdNetwork>();
    network->SetLatency(1.5f);
    network->SetLatency(AdFormat::AppOpen, 20);
    network->SetDisplaySeconds(AdFormat::Rewarded, 10);
    ItemsGame g(StoreWith({{"Level", 2}}), true, 1, network);
    AdOverlay& overlay = *g.scene.FindObjectOfType<AdOverlay>();
    GameManager& game = g.Game();
    auto now = [&g] { return g.scene.GetTime().unscaledTime; };
    g.Press(*game.m_removeButton); // nothing is ready: this loads one
    ASSERT_TRUE(g.driver.RunUntil([&] { return now() >= 15; }, 15));
    g.Press(*game.m_removeButton);
    ASSERT_TRUE(overlay.IsOpen());

    ASSERT_TRUE(g.driver.RunUntil([&] { return now() >= 21; }, 10));
    EXPECT_FALSE(g.host.GetAdsManager().isAppOpen);
    EXPECT_EQ(game.ItemRemoveNum(), 0);
    ASSERT_TRUE(g.driver.RunUntil([&] { return game.ItemRemoveNum() > 0; }, 5));
    EXPECT_TRUE(overlay.IsOpen()) << "the countdown has just ended";
    g.Press(*overlay.closeButton);
    g.driver.RunSeconds(5);
    EXPECT_EQ(game.ItemRemoveNum(), 1);
}
