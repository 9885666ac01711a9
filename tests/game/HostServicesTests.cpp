#include "ItemsFixture.h"
#include "Scripts/AdsManager.h"
#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
#include "engine/ads/AdSdk.h"
#include "host/GameHost.h"
#include "scene/SoundBank.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tessera;
using tessera::ads::AdFormat;
using tessera::testing::ItemsGame;

namespace
{

struct Heard
{
    int effects;
    int rewardedRequests;
    std::vector<std::string> events;
    int removes;
    bool operator==(const Heard&) const = default;
};

Heard WhatReached(const ItemsGame& g)
{
    return {g.EffectPlays(), g.network->RequestCount(AdFormat::Rewarded), g.events.events, g.Game().ItemRemoveNum()};
}

} // namespace

// Two games in one process, as the tests and a second window run them: each has its own sound player,
// advertisement controller and analytics in its own scene, and what one game plays, shows and reports never
// reaches the other.
TEST(HostServices, TwoHostsInOneProcessEachPlayShowAndReportThroughTheirOwn)
{
    ItemsGame a;
    ItemsGame b;
    for (const ItemsGame* g : {&a, &b})
    {
        EXPECT_EQ(g->scene.FindObjectsOfType<AudioManager>(true),
                  std::vector<AudioManager*>{&g->host.GetAudioManager()});
        EXPECT_EQ(g->scene.FindObjectsOfType<AdsManager>(true), std::vector<AdsManager*>{&g->host.GetAdsManager()});
        EXPECT_EQ(g->scene.FindObjectsOfType<AnalyticsManager>(true),
                  std::vector<AnalyticsManager*>{&g->host.GetAnalyticsManager()});
        EXPECT_EQ(ads::AdSdk::Find(g->scene), &g->host.GetAdSdk());
        ASSERT_TRUE(g->host.GetAdSdk().IsInitialized());
        ASSERT_EQ(g->Game().ItemRemoveNum(), 0);
    }

    for (auto [player, other] : {std::pair{&a, &b}, std::pair{&b, &a}})
    {
        SCOPED_TRACE(player == &a ? "the first game plays" : "the second game plays");
        const Heard before = WhatReached(*player);
        const Heard otherBefore = WhatReached(*other);
        // Without a remove item the button offers a rewarded advertisement, which the fake network grants at once.
        player->Press(*player->Game().m_removeButton);
        player->driver.RunSeconds(1);
        const Heard after = WhatReached(*player);
        EXPECT_GT(after.effects, before.effects);
        EXPECT_GT(after.rewardedRequests, before.rewardedRequests);
        ASSERT_FALSE(after.events.empty());
        EXPECT_EQ(after.events.back(), "21");
        EXPECT_EQ(after.removes, 1);
        EXPECT_EQ(WhatReached(*other), otherBefore);
    }
}

// Two games that draw before they synthesise their sounds: each scene plays the clips its own front end fills.
TEST(HostServices, PostponedSoundsAreFilledIntoTheirOwnGameOnly)
{
    PostponedSoundClips first;
    PostponedSoundClips second;
    auto build = [](const PostponedSoundClips& sounds)
    {
        GameServices services;
        services.sounds = sounds.Clips();
        return std::make_unique<GameHost>(std::move(services), 1, LoadGameData(DefaultDataFolder()));
    };
    const std::unique_ptr<GameHost> a = build(first);
    const std::unique_ptr<GameHost> b = build(second);
    auto music = [](const GameHost& host)
    { return host.GetAudioManager().audioClips[static_cast<std::size_t>(SoundId::Music)]; };
    EXPECT_TRUE(music(*a)->samples.empty());

    first.Fill(MakeSoundClips());
    EXPECT_FALSE(music(*a)->samples.empty());
    EXPECT_TRUE(music(*b)->samples.empty());
    second.Fill(MakeSoundClips());
    EXPECT_FALSE(music(*b)->samples.empty());
}
