#pragma once

#include "Scripts/AdFormatLoader.h"
#include "engine/Component.h"

#include <functional>
#include <string>

namespace tessera
{

namespace ads
{
class AdSdk;
} // namespace ads

// The advertisement controller: keeps the interstitial, rewarded and app-open formats loaded, shows them on
// request and holds the one callback a granted reward runs. The app-open advertisement is shown once per run;
// the other two formats are kept loaded after it, or as soon as it has failed to load. A granted reward is heard
// from the start, however late the app-open answer comes: a reward watched is a reward granted.
class AdsManager final : public Component
{
public:
    std::string intertestialId = "3f9c2a7d81e04b65";
    std::string rewardedId = "b72e19c4d05a8f31";
    std::string openAppId = "5d0a8e3b6c17f924";
    bool isAppOpen = true;
    std::function<void()> getVedioAdRewardEvent;
    // The host's advertisement SDK, handed in before the controller wakes.
    Ref<ads::AdSdk> m_sdk;

    void Awake() override;
    void Update() override;

    void ShowInterstitialAd() { m_interstitial.Show(); }
    void ShowRewardedAd() { m_rewarded.Show(); }
    void SetCurrentRewardAdCallback(std::function<void()> callback);
    void LoadOpenAppAd();
    void ShowOpenAppAd();

    int InterstitialRetryAttempt() const { return m_interstitial.RetryAttempt(); }
    int RewardAdRetryAttempt() const { return m_rewarded.RetryAttempt(); }

private:
    ads::AdSdk* Sdk() const;
    bool SdkInitialized() const;
    void InitializeOtherFormats();
    void OnAppOpenLoadFailedEvent(const std::string& adUnitId, const ads::ErrorInfo& errorInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const ads::Reward& reward,
                                         const ads::AdInfo& adInfo);

    bool m_otherFormatsInitialized = false;
    AdFormatLoader m_interstitial{
        *this, m_sdk, intertestialId, {ads::AdFormat::Interstitial, "Interstitial ad displayed", true}};
    AdFormatLoader m_rewarded{*this, m_sdk, rewardedId, {ads::AdFormat::Rewarded, "Rewarded ad displayed", false}};
};

} // namespace tessera
