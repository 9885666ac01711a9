/*
 * Drives the advertisement SDK on a headless scene and checks what it raises, in what order and at
 * what time. The fixture builds an overlay from plain nodes and turns each format's events into
 * strings in one log, so a test compares the whole sequence at once. Answers to loads arrive as
 * the driver steps frames, so each load is followed by stepping; a show reports within the call.
 * The pacing tests skip the scene and hand the house network its times directly as arguments.
 */
#include "engine/Analytics.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdSdk.h"
#include "engine/ui/Ui.h"
#include "support/HouseAdFill.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace tessera;
using namespace tessera::ads;

namespace
{

// Stands in as the unit id wherever a call asks for one; no test here uses two different units.
constexpr const char* kUnit = "0123456789abcdef";

// The SDK on a bare scene with an overlay of plain interface nodes, and a log of every event it raises.
class AdSdkTest : public ::testing::Test
{
protected:
    // The sink is declared before the scene, so it is already built when its address goes into the
    // services.
    AdSdkTest() : scene(Services{nullptr, nullptr, nullptr, &sink})
    {
        sdk = &scene.CreateNode("Sdk").AddComponent<AdSdk>();
        Node& root = scene.CreateNode("Overlay");
        root.AddComponent<Canvas>().sortOrder = 100;
        overlay = &root.AddComponent<AdOverlay>();
        Node& panel = scene.CreateNode("Panel", &root);
        panel.AddComponent<Image>().size = {1080, 1920};
        overlay->panel = panel;
        overlay->body = &panel.AddComponent<Button>();
        // The body covers the whole panel and the close button lies on it, so a click on the close
        // button must not also count as a click on the advertisement. The rewarded test checks
        // this: its log holds a single "rewarded clicked".
        overlay->body->size = {1080, 1920};
        Node& countdown = scene.CreateNode("Countdown", &panel);
        countdown.SetLocalPosition({400, 820, 0});
        overlay->countdown = &countdown.AddComponent<Text>();
        Node& close = scene.CreateNode("Close", &panel);
        // Same spot as the countdown: the button is inactive while the seconds run and becomes
        // active at their end.
        close.SetLocalPosition({400, 820, 0});
        overlay->closeButton = &close.AddComponent<Button>();
        overlay->closeButton->size = {120, 120};
        sdk->SetOverlay(*overlay);
        for (AdFormat format : kAllFormats)
        {
            Record(format);
        }
    }

    // Subscribes one logging handler per event of a format. The inner lambda takes any arguments,
    // so the same text logger fits events of different signatures; a failed load has its own
    // handler because its entry ends in the error code, as in "rewarded load failed 204".
    void Record(AdFormat format)
    {
        FormatEvents& e = sdk->Events(format);
        std::string name = FormatName(format);
        auto log = [this, name](const std::string& what)
        { return [this, name, what](const auto&...) { events.push_back(name + " " + what); }; };
        // The returned subscription must be stored: a handler is dropped as soon as its
        // subscription is destroyed, and the log would stay empty.
        subscriptions.push_back(e.loaded.Subscribe(log("loaded")));
        subscriptions.push_back(
            e.loadFailed.Subscribe([this, name](const std::string&, const ErrorInfo& error)
                                   { events.push_back(name + " load failed " + std::to_string(error.code)); }));
        subscriptions.push_back(e.displayed.Subscribe(log("displayed")));
        subscriptions.push_back(e.displayFailed.Subscribe(log("display failed")));
        subscriptions.push_back(e.clicked.Subscribe(log("clicked")));
        subscriptions.push_back(e.hidden.Subscribe(log("hidden")));
        subscriptions.push_back(e.revenuePaid.Subscribe(log("revenue")));
        subscriptions.push_back(e.rewardReceived.Subscribe(log("reward")));
    }

    // Runs 0.05 s past the SDK's own start-up time, so a test may change initializeSeconds first.
    // A failed assertion here leaves only this helper, not the calling test.
    void Initialise()
    {
        sdk->Initialize();
        driver.RunSeconds(sdk->initializeSeconds + 0.05f);
        ASSERT_TRUE(sdk->IsInitialized());
    }

    // Presses and releases in the middle of the button, then steps one frame so that the interface
    // handles the input before the test looks at the outcome.
    void Click(const Button& button)
    {
        UiElement::Rect r = button.ScreenRect();
        Vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        scene.GetInput().PointerDown(centre);
        scene.GetInput().PointerUp(centre);
        driver.StepFrames(1);
    }

    MemoryEventSink sink;
    Scene scene;
    HeadlessDriver driver{scene};
    AdSdk* sdk = nullptr;
    AdOverlay* overlay = nullptr;
    std::vector<std::string> events;
    // Declared last and so destroyed first: the handlers, which write to the events through this
    // fixture, are gone before the log and the scene are.
    std::vector<Subscription> subscriptions;
};

} // namespace

TEST_F(AdSdkTest, InitialisationTakesRealTimeEvenWhileTheGameIsPausedAndIsReportedOnEveryRequest)
{
    int reports = 0;
    Subscription s = sdk->initialized.Subscribe([&reports] { ++reports; });
    // With the time scale at zero, scaled time stands still, so only a real-time wait can end. The
    // two checks fall at 0.45 s and 0.55 s, either side of the 0.5 s set below.
    scene.GetTime().timeScale = 0;
    sdk->initializeSeconds = 0.5f;
    sdk->Initialize();
    driver.RunSeconds(0.45f);
    EXPECT_FALSE(sdk->IsInitialized());
    driver.RunSeconds(0.1f);
    EXPECT_TRUE(sdk->IsInitialized());
    EXPECT_EQ(reports, 1);

    // A later request (a reloaded scene asking again) is answered on the next frame, not inside the call.
    sdk->Initialize();
    EXPECT_EQ(reports, 1);
    driver.StepFrames(1);
    EXPECT_EQ(reports, 2);
}

TEST_F(AdSdkTest, EventsAreTrackedOnlyOnceInitialised)
{
    // An event sent too early is dropped, not queued: after initialisation the sink holds only the
    // later one.
    sdk->TrackEvent("early");
    Initialise();
    sdk->TrackEvent("5");
    EXPECT_EQ(sink.events, (std::vector<std::string>{"5"}));
}

TEST_F(AdSdkTest, ALoadAnswersAfterTheNetworksLatencyAndTheAdIsReadyUntilShown)
{
    auto network = std::make_shared<FakeAdNetwork>();
    network->SetLatency(1.0f);
    sdk->SetNetwork(network);
    Initialise();
    sdk->Load(AdFormat::Interstitial, kUnit);
    sdk->Load(AdFormat::Interstitial, kUnit); // already loading: no second request
    // The checks at 0.9 s and 1.1 s bracket the latency of one second. Readiness is kept per
    // format, so the rewarded one stays unready.
    driver.RunSeconds(0.9f);
    EXPECT_FALSE(sdk->IsReady(AdFormat::Interstitial, kUnit));
    driver.RunSeconds(0.2f);
    EXPECT_TRUE(sdk->IsReady(AdFormat::Interstitial, kUnit));
    EXPECT_FALSE(sdk->IsReady(AdFormat::Rewarded, kUnit));
    EXPECT_EQ(network->RequestCount(AdFormat::Interstitial), 1);

    sdk->Show(AdFormat::Interstitial, kUnit);
    EXPECT_FALSE(sdk->IsReady(AdFormat::Interstitial, kUnit));
    // No frame is stepped after the show, so this network's advertisement displays, pays and hides
    // within the call. The single "loaded" confirms that the repeated load added no answer.
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial loaded", "interstitial displayed", "interstitial revenue",
                                                "interstitial hidden"}));
}

TEST_F(AdSdkTest, ScriptedFailuresComeFirstThenTheDefault)
{
    auto network = std::make_shared<FakeAdNetwork>();
    // The three rounds draw false, then true, then the default false: a failure, a full showing
    // and a failure again. The reward comes before the hidden event.
    network->Script(AdFormat::Rewarded, {false, true});
    network->SetDefaultFill(AdFormat::Rewarded, false);
    sdk->SetNetwork(network);
    Initialise();
    for (int i = 0; i < 3; ++i)
    {
        sdk->Load(AdFormat::Rewarded, kUnit);
        driver.StepFrames(1);
        if (sdk->IsReady(AdFormat::Rewarded, kUnit))
        {
            sdk->Show(AdFormat::Rewarded, kUnit);
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded load failed 204", "rewarded loaded", "rewarded displayed",
                                                "rewarded revenue", "rewarded reward", "rewarded hidden",
                                                "rewarded load failed 204"}));
}

TEST_F(AdSdkTest, WithoutANetworkEveryLoadReportsNoFillAndShowingFails)
{
    Initialise();
    sdk->Load(AdFormat::AppOpen, kUnit);
    driver.StepFrames(1);
    // Showing an advertisement that was never loaded raises a display failure rather than doing
    // nothing.
    sdk->Show(AdFormat::AppOpen, kUnit);
    EXPECT_EQ(events, (std::vector<std::string>{"app-open load failed 204", "app-open display failed"}));
}

TEST_F(AdSdkTest, BeforeInitialisationLoadsFail)
{
    // A network is set, so the failure can only come from the missing initialisation, and its code
    // differs from the one for no fill.
    sdk->SetNetwork(std::make_shared<FakeAdNetwork>());
    sdk->Load(AdFormat::Rewarded, kUnit);
    driver.StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded load failed " + std::to_string(kErrorNotInitialized)}));
}

TEST_F(AdSdkTest, AShownRewardedAdCountsDownOnRealTimeGrantsTheRewardAtTheEndAndClosesWithItsControl)
{
    HouseAdSettings settings;
    // A certain fill and no failures take chance out of the test, whatever the seed.
    settings.fillRate = 1;
    settings.failureRate = 0;
    settings.latencySeconds = 0.5f;
    settings.rewardedSeconds = 3;
    sdk->SetNetwork(std::make_shared<HouseAdNetwork>(settings, 7));
    Initialise();
    sdk->Load(AdFormat::Rewarded, kUnit);
    driver.RunSeconds(0.6f);
    ASSERT_TRUE(sdk->IsReady(AdFormat::Rewarded, kUnit));

    scene.GetTime().timeScale = 0;
    sdk->Show(AdFormat::Rewarded, kUnit);
    EXPECT_TRUE(overlay->IsOpen());
    EXPECT_EQ(overlay->countdown->text, "3");
    EXPECT_FALSE(overlay->closeButton->GetNode().ActiveSelf());
    driver.RunSeconds(1.5f);
    // The countdown rounds up: 1.5 s of the 3 s remain, and the text reads 2.
    EXPECT_EQ(overlay->countdown->text, "2");
    Click(*overlay->body);
    // A second advertisement cannot start while this one is open.
    sdk->Show(AdFormat::Interstitial, kUnit);
    EXPECT_EQ(events.back(), "interstitial display failed");
    EXPECT_EQ(std::count(events.begin(), events.end(), "rewarded reward"), 0);

    // Brings the total just past 3 s. The reward is granted when the countdown ends, not on
    // closing, and the overlay stays open until its button is clicked.
    driver.RunSeconds(1.6f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "rewarded reward"), 1);
    EXPECT_TRUE(overlay->closeButton->GetNode().ActiveSelf());
    EXPECT_TRUE(overlay->IsOpen());
    Click(*overlay->closeButton);
    EXPECT_FALSE(overlay->IsOpen());
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_EQ(events,
              (std::vector<std::string>{"rewarded loaded", "rewarded displayed", "rewarded revenue", "rewarded clicked",
                                        "interstitial display failed", "rewarded reward", "rewarded hidden"}));
}

TEST_F(AdSdkTest, TheHouseNetworksFillAndFailureRatesAreSettingsAndItsDrawsRepeatWithTheSeed)
{
    HouseAdSettings never;
    never.fillRate = 0;
    never.failureRate = 0;
    EXPECT_EQ(HouseAdNetwork(never).RequestFill(AdFormat::Rewarded, kUnit, 0).error.code, kErrorNoFill);
    HouseAdSettings broken;
    // Failure wins over filling: at a rate of 1 the answer is a network error, whatever the fill
    // rate is.
    broken.failureRate = 1;
    EXPECT_EQ(HouseAdNetwork(broken).RequestFill(AdFormat::Rewarded, kUnit, 0).error.code, kErrorNetwork);

    HouseAdSettings half;
    half.fillRate = 0.5f;
    half.latencySeconds = 0.25f;
    HouseAdNetwork a(half, 3);
    HouseAdNetwork b(half, 3);
    int filled = 0;
    for (int i = 0; i < 400; ++i)
    {
        FillResult x = a.RequestFill(AdFormat::Interstitial, kUnit, 0);
        FillResult y = b.RequestFill(AdFormat::Interstitial, kUnit, 0);
        ASSERT_EQ(x.filled, y.filled);
        EXPECT_FLOAT_EQ(x.latencySeconds, 0.25f);
        filled += x.filled ? 1 : 0;
    }
    // The failure rate keeps its default here, so failures may also lower the count; the band is
    // therefore not centred on 200, half of the 400 requests.
    EXPECT_GT(filled, 120);
    EXPECT_LT(filled, 260);
}

TEST_F(AdSdkTest, AHandlerStaysSubscribedOnlyWhileItsSubscriptionIsHeld)
{
    int calls = 0;
    Subscription kept = sdk->initialized.Subscribe([&calls] { ++calls; });
    {
        // Adds 100 so that a wrongly kept handler is plain to see: the total would be 101 instead
        // of 1.
        Subscription dropped = sdk->initialized.Subscribe([&calls] { calls += 100; });
        EXPECT_EQ(sdk->initialized.HandlerCount(), 2u);
    }
    EXPECT_EQ(sdk->initialized.HandlerCount(), 1u);
    Initialise();
    EXPECT_EQ(calls, 1);
}

using tessera::testing::AlwaysFilling;

// One network takes all the rows in order, since both the time of the last showing and the count
// of level ends carry over. Each interstitial request counts as a level end, refused or not: the
// request at 149 s has ends enough but comes 119 s after the showing at 30 s, and the one at 151 s
// passes.
TEST(HouseAdPacing, AnInterstitialIsLetThroughAtMostOnceInTwoMinutesAndOnceInThreeLevelEnds)
{
    struct Request
    {
        double time;
        bool shown;
    };
    const Request requests[] = {
        {10, false},  {20, false},  {30, true},  // the third level end
        {40, false},  {50, false},  {60, false}, // three level ends, but only 30 s later
        {149, false}, {151, true},               // two minutes after the last one
        {400, false}, {401, false}, {402, true}, // a long pause still needs three level ends
    };
    HouseAdNetwork network(AlwaysFilling());
    for (const Request& r : requests)
    {
        EXPECT_EQ(network.AllowShow(AdFormat::Interstitial, r.time), r.shown) << "at " << r.time;
    }
    // Rewarded advertisements are the player's choice: never capped.
    for (double t : {402.0, 403.0, 404.0})
    {
        EXPECT_TRUE(network.AllowShow(AdFormat::Rewarded, t));
    }
}

TEST(HouseAdPacing, NoAppOpenFillWithinThirtySecondsOfThePreviousAdvertisementAndNoFillWhileHeld)
{
    struct Case
    {
        AdFormat previous;
        double shownAt;
        double requestAt;
        bool filled;
    };
    // The limit itself is allowed: after a showing at 100 s, a request at 129.9 s is refused and
    // one at 130 s is filled.
    const Case cases[] = {
        {AdFormat::Rewarded, 100, 110, false}, {AdFormat::Rewarded, 100, 129.9, false},
        {AdFormat::Rewarded, 100, 130, true},  {AdFormat::AppOpen, 0, 20, false},
        {AdFormat::Interstitial, 0, 45, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(FormatName(c.previous)) + " at " + std::to_string(c.shownAt) + ", asked at " +
                     std::to_string(c.requestAt));
        HouseAdSettings settings = AlwaysFilling();
        // Lets the very first interstitial through; with three level ends required, the assertion
        // below would fail for that row.
        settings.pacing.interstitialLevelEnds = 1;
        HouseAdNetwork network(settings);
        // AllowShow does more than answer: a granted request is recorded as the previous
        // advertisement, and the app-open fill is measured from it.
        ASSERT_TRUE(network.AllowShow(c.previous, c.shownAt));
        EXPECT_EQ(network.RequestFill(AdFormat::AppOpen, kUnit, c.requestAt).filled, c.filled);
        // The other formats are not held back by the previous advertisement.
        EXPECT_TRUE(network.RequestFill(AdFormat::Rewarded, kUnit, c.requestAt).filled);
    }
    HouseAdNetwork network(AlwaysFilling());
    network.HoldFills(true);
    for (AdFormat format : kAllFormats)
    {
        EXPECT_FALSE(network.RequestFill(format, kUnit, 0).filled) << FormatName(format);
    }
    network.HoldFills(false);
    EXPECT_TRUE(network.RequestFill(AdFormat::Interstitial, kUnit, 0).filled);
}

TEST_F(AdSdkTest, AnInterstitialRefusedByTheFrequencyCapFailsToDisplayAndStaysLoaded)
{
    sdk->SetNetwork(std::make_shared<HouseAdNetwork>(AlwaysFilling()));
    Initialise();
    sdk->Load(AdFormat::Interstitial, kUnit);
    driver.RunSeconds(2);
    ASSERT_TRUE(sdk->IsReady(AdFormat::Interstitial, kUnit));
    events.clear();
    for (int levelEnd = 1; levelEnd <= 3; ++levelEnd)
    {
        // The advertisement is loaded once and shown on the third try, so a refusal must not use
        // it up. No "hidden" follows because the overlay is still open at the end.
        sdk->Show(AdFormat::Interstitial, kUnit);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial display failed", "interstitial display failed",
                                                "interstitial displayed", "interstitial revenue"}));
    EXPECT_TRUE(overlay->IsOpen());
}
