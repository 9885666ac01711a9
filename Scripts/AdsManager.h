#pragma once

#include "engine/Component.h"

#include <functional>

namespace tessera
{

// The advertisement controller. Until the advertisement network is wired in, no advertisement is ever ready:
// interstitials and app-open ads show nothing and a rewarded request grants nothing.
class AdsManager final : public Component
{
public:
    static Ref<AdsManager> Instance;

    std::function<void()> getVedioAdRewardEvent;

    void Awake() override;
    void LoadOpenAppAd() {}
    void ShowInterstitialAd() {}
    void ShowRewardedAd() {}
};

} // namespace tessera
