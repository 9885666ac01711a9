#pragma once

#include "engine/Component.h"
#include "engine/ads/AdEvent.h"
#include "engine/ads/AdNetwork.h"

#include <functional>
#include <string>
#include <vector>

namespace tessera
{

namespace ads
{
class AdSdk;
} // namespace ads

// The advertisement controller: keeps the interstitial, rewarded and app-open formats loaded, shows them on
// request, retries failed loads with a growing delay and holds the one callback a granted reward runs. The
// app-open advertisement is shown once per run; the other two formats are set up after it, or as soon as it
// has failed to load, so that a run without one still has its rewards.
class AdsManager final : public Component
{
public:
    std::string intertestialId = "3f9c2a7d81e04b65";
    std::string rewardedId = "b72e19c4d05a8f31";
    std::string openAppId = "5d0a8e3b6c17f924";
    static Ref<AdsManager> Instance;
    bool isAppOpen = true;
    std::function<void()> getVedioAdRewardEvent;

    void Awake() override;
    void Start() override {}
    void Update() override;

    void ShowInterstitialAd();
    void ShowRewardedAd();
    void SetCurrentRewardAdCallback(std::function<void()> callback);
    void LoadOpenAppAd();
    void ShowOpenAppAd();
    void LoadAd() {}

    int InterstitialRetryAttempt() const { return m_intertestialRetryAttempt; }
    int RewardAdRetryAttempt() const { return m_rewardAdRetryAttempt; }

private:
    ads::AdSdk* Sdk() const;
    bool SdkInitialized() const;
    void InitializeOtherFormats();
    void OnAppOpenLoadFailedEvent(const std::string& adUnitId, const ads::ErrorInfo& errorInfo);
    void InitializeInterstitialAds();
    void LoadInterstitial();
    void InitializeRewardedAds();
    void LoadRewardedAd();

    void OnInterstitialLoadedEvent(const std::string& adUnitId, const ads::AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const ads::ErrorInfo& errorInfo);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const ads::AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const ads::ErrorInfo& errorInfo,
                                              const ads::AdInfo& adInfo);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const ads::AdInfo& adInfo);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const ads::AdInfo& adInfo);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const ads::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const ads::ErrorInfo& errorInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const ads::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const ads::ErrorInfo& errorInfo,
                                          const ads::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const ads::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const ads::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const ads::Reward& reward,
                                         const ads::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const ads::AdInfo& adInfo);

    // 2, 4, 8, 16, 32, 64, 64, ... seconds after the n-th failure in a row.
    static float RetryDelay(int attempt);

    int m_intertestialRetryAttempt = 0;
    int m_rewardAdRetryAttempt = 0;
    bool m_otherFormatsInitialized = false;
    Ref<ads::AdSdk> m_sdk;
    std::vector<ads::Subscription> m_subscriptions;
};

} // namespace tessera
