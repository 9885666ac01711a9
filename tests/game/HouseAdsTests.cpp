// The house network as the clients serve it: nothing over the guided first level, then paced advertisements.
#include "ItemsFixture.h"
#include "engine/ads/AdOverlay.h"
#include "scene/HouseAds.h"
#include "support/HouseAdFill.h"

#include <gtest/gtest.h>

using namespace tessera;
using namespace tessera::ads;
using tessera::testing::AlwaysFilling;
using tessera::testing::GameFixture;
using tessera::testing::StoreWith;

namespace
{

struct HouseAdsGame : GameFixture
{
    explicit HouseAdsGame(std::shared_ptr<MemoryStore> store) : GameFixture(1, std::move(store))
    {
        UseHouseAds(scene, AlwaysFilling(), 1);
        subscriptions.push_back(
            AdSdk::Find(scene)
                ->Events(AdFormat::Interstitial)
                .displayed.Subscribe([this](const std::string&, const AdInfo&) { shown.push_back("interstitial"); }));
        for (AdFormat format : {AdFormat::AppOpen, AdFormat::Rewarded})
        {
            subscriptions.push_back(AdSdk::Find(scene)->Events(format).displayed.Subscribe(
                [this, format](const std::string&, const AdInfo&) { shown.push_back(FormatName(format)); }));
        }
    }

    AdOverlay& Overlay() const { return *scene.FindObjectOfType<AdOverlay>(); }
    // Runs, closing every advertisement as soon as it can be closed.
    void Play(float seconds)
    {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
        {
            if (Overlay().IsOpen() && Overlay().closeButton->GetNode().ActiveSelf())
            {
                Click("AdCloseButton");
            }
            driver.StepFrames(1);
        }
    }
    void WinAndOpenNext()
    {
        Game().IncreaseLevelSlider(Game().slider->maxValue);
        Play(1);
        for (int frame = 0; frame < 600 && Overlay().IsOpen(); ++frame)
        {
            Play(1.0f / 60); // an interstitial at the level end is watched and closed
        }
        Click("ClaimButton");
        Play(0.6f);
        Click("NextButton");
        Play(1.7f);
    }

    std::vector<std::string> shown;
    std::vector<Subscription> subscriptions;
};

} // namespace

TEST(HouseAds, TheFirstLevelGetsNoAdvertisementAndFromLevelTwoOnTheyCome)
{
    HouseAdsGame g(std::make_shared<MemoryStore>());
    g.Play(30);
    g.Click("ExchangeButton"); // no exchange item: a rewarded advertisement is asked for, and not filled
    g.Play(5);
    EXPECT_TRUE(g.shown.empty());

    g.WinAndOpenNext();
    ASSERT_EQ(g.Game().levelNo, 2);
    g.Click("ExchangeButton");
    g.Play(2);
    g.Click("ExchangeButton");
    g.Play(11);
    EXPECT_EQ(g.shown, (std::vector<std::string>{"rewarded"}));
    EXPECT_EQ(g.Game().ItemExchangeNum(), 1);
}

TEST(HouseAds, AtLevelTwoTheRunOpensWithAnAppOpenAdvertisementAndInterstitialsComeEveryThirdLevelEnd)
{
    HouseAdsGame g(StoreWith({{"Level", 2}}));
    g.Play(10);
    EXPECT_EQ(g.shown, (std::vector<std::string>{"app-open"}));
    for (int level = 2; level <= 7; ++level)
    {
        g.Play(45); // two minutes pass over three levels
        g.WinAndOpenNext();
    }
    EXPECT_EQ(g.shown, (std::vector<std::string>{"app-open", "interstitial", "interstitial"}));
}
