#include "Scripts/GameManager.h"

#include "Scripts/AdsManager.h"
#include "Scripts/AudioManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/Rank/RankPanel.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TipsManager.h"
#include "engine/Bound.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ads/AdSdk.h"
#include "engine/ui/Ui.h"

namespace tessera
{

// ---- Creation ----

void GameManager::Awake()
{
    Scene& scene = GetScene();
    scene.GetTime().targetFrameRate = 60;
    levelNo = m_wallet.StoredLevel();
    m_planeManager = scene.FindObjectOfType<PlaneManager>();
    m_tilesHolderChecker = scene.FindObjectOfType<TilesHolderChecker>();
    m_tipsManager = scene.FindObjectOfType<TipsManager>();
    m_wallet.Load();
    m_removeButton->AddListener(Bound(*this, &GameManager::OnRemoveTileHolderClicked));
    m_platformHooks.SetFavoritePanel();
    StartAds();
}

// Every scene load subscribes and asks for the initialisation again.
void GameManager::StartAds()
{
    ads::AdSdk* sdk = ads::AdSdk::Find(GetScene());
    if (!sdk)
    {
        return;
    }
    m_sdkInitializedSubscription = sdk->initialized.Subscribe(Bound(*this, &GameManager::OnSdkInitialized));
    sdk->Initialize();
}

void GameManager::OnSdkInitialized()
{
    if (ads::AdSdk* sdk = ads::AdSdk::Find(GetScene()))
    {
        // A new app-open advertisement is loaded each time one closes.
        m_appOpenHiddenSubscription = sdk->Events(ads::AdFormat::AppOpen)
                                          .hidden.Subscribe(
                                              [adsManager = m_adsManager](const std::string&, const ads::AdInfo&)
                                              {
                                                  if (adsManager)
                                                  {
                                                      adsManager->LoadOpenAppAd();
                                                  }
                                              });
    }
    m_adsManager->LoadOpenAppAd();
}

// ---- Facade steps that touch more than one job ----

void GameManager::Reload()
{
    m_audioManager->PlayEffect(SoundId::Click);
    m_flow.ResetGame();
}

void GameManager::IncreaseLevelSlider(float increaseAmount)
{
    // The credit that reaches the target abandons the merge resolution at once: no burst and no loss follow it.
    if (m_progress.Credit(increaseAmount))
    {
        m_tilesHolderChecker->ResetChecker();
    }
    m_progress.FillToTarget();
}

void GameManager::Win()
{
    if (m_progress.LatchWin())
    {
        m_flow.InvokeWinGame();
    }
}

void GameManager::onSettingsButtonClicked()
{
    m_audioManager->PlayEffect(SoundId::Click);
    m_settings.Open();
    Events().panelOpened.Raise({settingsPanel});
    m_flow.PauseGame();
}

void GameManager::onCloseSettingsButtonClicked()
{
    m_audioManager->PlayEffect(SoundId::Click);
    m_settings.Close();
    m_flow.ResumeGame();
}

void GameManager::ShowVedioAds(std::function<void()> action)
{
    if (!action)
    {
        return;
    }
    m_adsManager->getVedioAdRewardEvent = std::move(action);
    m_adsManager->ShowRewardedAd();
}

void GameManager::OnShopButtonClicked(bool isOpen)
{
    m_audioManager->PlayEffect(SoundId::Click);
    m_shopPanel->SetActive(isOpen);
    if (isOpen)
    {
        Events().panelOpened.Raise({m_shopPanel});
    }
}

void GameManager::OnPurchaseButtonClicked(int index)
{
    // The purchase controls in the order of the shop's price list.
    constexpr Wallet::Item kShopItems[] = {Wallet::Item::Remove, Wallet::Item::Exchange, Wallet::Item::Respawn};
    if (index >= 0 && index < 3)
    {
        m_wallet.Buy(kShopItems[index], kItemPrice);
    }
}

// ---- Tips ----

void GameManager::ShowOneEmptyTileTip()
{
    m_tipsManager->ShowOneEmptyTileTip();
}

void GameManager::ShowCombo(int comboNum)
{
    m_tipsManager->ShowComboImage(comboNum);
}

void GameManager::StartTipsTimer()
{
    m_tipsManager->StartTimer();
}

void GameManager::StopTipsTimer()
{
    if (m_tipsManager)
    {
        m_tipsManager->StopTimer();
    }
}

// ---- The first level's guide hand ----

void GameManager::ShowGuide(Node& stack, Node& cell)
{
    guideImage->GetNode().SetActive(true);
    Events().guideShown.Raise({guideImage});
    GetScene().Tweens().Kill(guideImage->GetNode());
    LoopMove(stack, cell);
}

// The hand slides from the stack to the cell, jumps back and slides again until it is hidden. Each slide starts
// where the two are now: a window turned on its side moves the tray.
void GameManager::LoopMove(const Ref<Node>& stack, const Ref<Node>& cell)
{
    if (!stack || !cell)
    {
        return;
    }
    Node& hand = guideImage->GetNode();
    Vec2 from = ConvertToCanvasPosition(stack->WorldPosition());
    Vec2 to = ConvertToCanvasPosition(cell->WorldPosition());
    hand.SetWorldPosition({from.x, from.y, 0});
    GetScene()
        .Tweens()
        .Move(hand, {to.x, to.y, 0}, 1.0f)
        .SetEase(Ease::InOutSine)
        .OnComplete(Bound(*this,
                          [stack, cell](GameManager& game)
                          {
                              if (game.guideImage->GetNode().ActiveSelf())
                              {
                                  game.LoopMove(stack, cell);
                              }
                          }));
}

GameEvents& GameManager::Events()
{
    return *m_events;
}

void GameManager::TilePlaced()
{
    guideImage->GetNode().SetActive(false);
    guidePanel->SetActive(false);
}

Vec2 GameManager::ConvertToCanvasPosition(Vec3 worldPosition) const
{
    Vec3 screen = GetScene().MainCamera()->WorldToScreenPoint(worldPosition);
    return {screen.x, screen.y};
}

// ---- Leaderboards ----

void GameManager::ShowRankPanel()
{
    m_rankPanel->SetActive(true);
    StartCoroutine(SetRankListData());
}

Routine GameManager::SetRankListData()
{
    co_await WaitForFrame();
    if (auto* panel = m_rankPanel ? m_rankPanel->GetComponent<RankPanel>() : nullptr)
    {
        panel->SetRankListData();
    }
}

void GameManager::OnGroupRankButtonClicked()
{
    // The group panel fills itself on its first frame.
    m_groupRankPanel->SetActive(true);
}

} // namespace tessera
