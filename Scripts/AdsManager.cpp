#include "Scripts/AdsManager.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Singleton.h"
#include "engine/ads/AdSdk.h"

#include <algorithm>
#include <cmath>

namespace tessera
{

using ads::AdFormat;

Ref<AdsManager> AdsManager::Instance;

namespace
{

// Wraps a handler method so that it runs only while the controller exists.
template <typename Method> auto Handler(AdsManager* manager, Method method)
{
    Ref<AdsManager> self(manager);
    return [self, method](const auto&... args)
    {
        if (self)
        {
            (self.Get()->*method)(args...);
        }
    };
}

} // namespace

void AdsManager::Awake()
{
    if (ClaimSingleton(Instance, *this))
    {
        m_sdk = ads::AdSdk::Find(GetScene());
        if (m_sdk)
        {
            m_subscriptions.push_back(m_sdk->Events(AdFormat::AppOpen)
                                          .loadFailed.Subscribe(Handler(this, &AdsManager::OnAppOpenLoadFailedEvent)));
        }
    }
}

ads::AdSdk* AdsManager::Sdk() const
{
    return m_sdk.Get();
}

bool AdsManager::SdkInitialized() const
{
    return Sdk() && Sdk()->IsInitialized();
}

void AdsManager::Update()
{
    if (!isAppOpen || !SdkInitialized() || !Sdk()->IsReady(AdFormat::AppOpen, openAppId))
    {
        return;
    }
    Sdk()->Show(AdFormat::AppOpen, openAppId);
    isAppOpen = false;
    InitializeOtherFormats();
}

void AdsManager::InitializeOtherFormats()
{
    if (m_otherFormatsInitialized)
    {
        return;
    }
    m_otherFormatsInitialized = true;
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void AdsManager::OnAppOpenLoadFailedEvent(const std::string&, const ads::ErrorInfo&)
{
    // The app-open advertisement is given up for this run rather than retried: shown late, it would cover a
    // level in play. The rewarded and interstitial formats must not wait for it.
    if (isAppOpen)
    {
        InitializeOtherFormats();
    }
}

float AdsManager::RetryDelay(int attempt)
{
    return std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
}

void AdsManager::LoadOpenAppAd()
{
    if (Sdk())
    {
        Sdk()->Load(AdFormat::AppOpen, openAppId);
    }
}

void AdsManager::ShowOpenAppAd()
{
    if (!Sdk())
    {
        return;
    }
    if (Sdk()->IsReady(AdFormat::AppOpen, openAppId))
    {
        Sdk()->Show(AdFormat::AppOpen, openAppId);
    }
    else
    {
        LoadOpenAppAd();
    }
}

void AdsManager::SetCurrentRewardAdCallback(std::function<void()> callback)
{
    getVedioAdRewardEvent = std::move(callback);
}

// ---- Interstitial ----

void AdsManager::InitializeInterstitialAds()
{
    ads::FormatEvents& events = Sdk()->Events(AdFormat::Interstitial);
    m_subscriptions.push_back(events.loaded.Subscribe(Handler(this, &AdsManager::OnInterstitialLoadedEvent)));
    m_subscriptions.push_back(events.loadFailed.Subscribe(Handler(this, &AdsManager::OnInterstitialLoadFailedEvent)));
    m_subscriptions.push_back(events.displayed.Subscribe(Handler(this, &AdsManager::OnInterstitialDisplayedEvent)));
    m_subscriptions.push_back(events.clicked.Subscribe(Handler(this, &AdsManager::OnInterstitialClickedEvent)));
    m_subscriptions.push_back(events.hidden.Subscribe(Handler(this, &AdsManager::OnInterstitialHiddenEvent)));
    m_subscriptions.push_back(
        events.displayFailed.Subscribe(Handler(this, &AdsManager::OnInterstitialAdFailedToDisplayEvent)));
    LoadInterstitial();
}

void AdsManager::LoadInterstitial()
{
    if (SdkInitialized())
    {
        Sdk()->Load(AdFormat::Interstitial, intertestialId);
    }
}

void AdsManager::ShowInterstitialAd()
{
    if (!SdkInitialized())
    {
        return;
    }
    if (Sdk()->IsReady(AdFormat::Interstitial, intertestialId))
    {
        Sdk()->Show(AdFormat::Interstitial, intertestialId);
    }
    else
    {
        LoadInterstitial();
    }
}

void AdsManager::OnInterstitialLoadedEvent(const std::string&, const ads::AdInfo&)
{
    m_intertestialRetryAttempt = 0;
}

void AdsManager::OnInterstitialLoadFailedEvent(const std::string&, const ads::ErrorInfo&)
{
    ++m_intertestialRetryAttempt;
    Ref<AdsManager> self(this);
    Invoke(
        [self]
        {
            if (self)
            {
                self->LoadInterstitial();
            }
        },
        RetryDelay(m_intertestialRetryAttempt));
}

void AdsManager::OnInterstitialDisplayedEvent(const std::string&, const ads::AdInfo&)
{
    Log::Write("Interstitial ad displayed");
    LoadInterstitial();
}

void AdsManager::OnInterstitialAdFailedToDisplayEvent(const std::string&, const ads::ErrorInfo&, const ads::AdInfo&)
{
    LoadInterstitial();
}

void AdsManager::OnInterstitialClickedEvent(const std::string&, const ads::AdInfo&)
{
}

void AdsManager::OnInterstitialHiddenEvent(const std::string&, const ads::AdInfo&)
{
    LoadInterstitial();
}

// ---- Rewarded ----

void AdsManager::InitializeRewardedAds()
{
    ads::FormatEvents& events = Sdk()->Events(AdFormat::Rewarded);
    m_subscriptions.push_back(events.loaded.Subscribe(Handler(this, &AdsManager::OnRewardedAdLoadedEvent)));
    m_subscriptions.push_back(events.loadFailed.Subscribe(Handler(this, &AdsManager::OnRewardedAdLoadFailedEvent)));
    m_subscriptions.push_back(events.displayed.Subscribe(Handler(this, &AdsManager::OnRewardedAdDisplayedEvent)));
    m_subscriptions.push_back(events.clicked.Subscribe(Handler(this, &AdsManager::OnRewardedAdClickedEvent)));
    m_subscriptions.push_back(events.revenuePaid.Subscribe(Handler(this, &AdsManager::OnRewardedAdRevenuePaidEvent)));
    m_subscriptions.push_back(events.hidden.Subscribe(Handler(this, &AdsManager::OnRewardedAdHiddenEvent)));
    m_subscriptions.push_back(
        events.displayFailed.Subscribe(Handler(this, &AdsManager::OnRewardedAdFailedToDisplayEvent)));
    m_subscriptions.push_back(
        events.rewardReceived.Subscribe(Handler(this, &AdsManager::OnRewardedAdReceivedRewardEvent)));
    LoadRewardedAd();
}

void AdsManager::LoadRewardedAd()
{
    if (Sdk())
    {
        Sdk()->Load(AdFormat::Rewarded, rewardedId);
    }
}

void AdsManager::ShowRewardedAd()
{
    if (!SdkInitialized())
    {
        return;
    }
    if (Sdk()->IsReady(AdFormat::Rewarded, rewardedId))
    {
        Sdk()->Show(AdFormat::Rewarded, rewardedId);
    }
    else
    {
        LoadRewardedAd();
    }
}

void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const ads::AdInfo&)
{
    m_rewardAdRetryAttempt = 0;
}

void AdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const ads::ErrorInfo&)
{
    ++m_rewardAdRetryAttempt;
    Ref<AdsManager> self(this);
    Invoke(
        [self]
        {
            if (self)
            {
                self->LoadRewardedAd();
            }
        },
        RetryDelay(m_rewardAdRetryAttempt));
}

void AdsManager::OnRewardedAdDisplayedEvent(const std::string&, const ads::AdInfo&)
{
    Log::Write("Rewarded ad displayed");
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const ads::ErrorInfo&, const ads::AdInfo&)
{
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdClickedEvent(const std::string&, const ads::AdInfo&)
{
}

void AdsManager::OnRewardedAdHiddenEvent(const std::string&, const ads::AdInfo&)
{
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const ads::Reward&, const ads::AdInfo&)
{
    // The slot keeps its callback after it has run; the next rewarded request replaces it.
    if (getVedioAdRewardEvent)
    {
        auto reward = getVedioAdRewardEvent;
        reward();
    }
}

void AdsManager::OnRewardedAdRevenuePaidEvent(const std::string&, const ads::AdInfo&)
{
}

} // namespace tessera
