#include "Scripts/AdsManager.h"

#include "engine/ads/AdSdk.h"

namespace tessera
{

using ads::AdFormat;

void AdsManager::Awake()
{
    if (!m_sdk)
    {
        return;
    }
    m_sdk->Events(AdFormat::AppOpen).loadFailed.Subscribe(*this, &AdsManager::OnAppOpenLoadFailedEvent);
    // A show request loads a rewarded advertisement whether or not the app-open one has answered yet, so the
    // reward of one watched to its end is heard from the start.
    m_sdk->Events(AdFormat::Rewarded).rewardReceived.Subscribe(*this, &AdsManager::OnRewardedAdReceivedRewardEvent);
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
    m_interstitial.Subscribe();
    m_interstitial.Load();
    m_rewarded.Subscribe();
    m_rewarded.Load();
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

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const ads::Reward&, const ads::AdInfo&)
{
    // The slot keeps its callback after it has run; the next rewarded request replaces it.
    if (getVedioAdRewardEvent)
    {
        auto reward = getVedioAdRewardEvent;
        reward();
    }
}

} // namespace tessera
