/*
 * Pays out what the player earns around a level. Each click handler plays the click sound and
 * passes its payout to showRewardedAd, except the plain claim, which pays at once. A claim runs in
 * two halves: ClaimReward fixes the amount and sends the coin flying, and OnCoinArrived credits
 * the gold, opens the win panel and advances the level it shares with the controller. Revive and
 * GreatStart do their own work first and hand control back to the game last.
 */
#include "Scripts/RewardOffers.h"

#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
#include "Scripts/GameEvents.h"
#include "Scripts/LevelProgress.h"
#include "Scripts/Numbers.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TipsManager.h"
#include "Scripts/Wallet.h"
#include "engine/Bound.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace tessera
{

using Item = Wallet::Item;

void RewardOffers::PlayClick()
{
    m_services.audio->PlayEffect(SoundId::Click);
}

void RewardOffers::OnRewardClaimClicked(bool isDouble)
{
    PlayClick();
    if (!isDouble)
    {
        ClaimReward(false);
        return;
    }
    // The reward panel stays open until the reward is granted, as ClaimReward is what hides it.
    m_steps.showRewardedAd(Bound(m_host, [this](Component&) { ClaimReward(true); }));
}

void RewardOffers::ClaimReward(bool isDouble)
{
    int target = TruncatedToInt(m_progress.Value());
    int reward = isDouble ? CappedSum(target, target) : target;
    Node& coin = *m_widgets.rewardCoin;
    m_widgets.rewardPanel->SetActive(false);
    coin.SetActive(true);
    // Read before the tween moves the coin, so that OnCoinArrived can put it back for the next
    // claim.
    Vec3 start = coin.WorldPosition();
    m_services.events->rewardClaimed.Raise({m_widgets.rewardCoin, m_widgets.coinDestination});
    // The game is paused: the coin and the win panel move on unscaled time.
    m_host.GetScene()
        .Tweens()
        .Move(coin, m_widgets.coinDestination->WorldPosition(), 0.5f)
        .SetUpdate(true)
        .SetEase(Ease::OutSine)
        .OnComplete(Bound(m_host, [this, reward, start](Component&) { OnCoinArrived(reward, start); }));
}

void RewardOffers::OnCoinArrived(int reward, Vec3 start)
{
    m_wallet.SetTotalGold(CappedSum(m_wallet.TotalGold(), reward));
    m_widgets.rewardCoin->SetActive(false);
    m_widgets.rewardCoin->SetWorldPosition(start);
    Node& winPanel = *m_widgets.winPanel;
    winPanel.SetActive(true);
    m_services.events->panelOpened.Raise({m_widgets.winPanel});
    m_services.events->winShown.Raise();
    m_host.GetScene().Tweens().Scale(winPanel, {1, 1, 1}, 0.5f).SetUpdate(true);
    // m_levelNo is a reference, so the controller's own level advances here too, before it is
    // saved.
    m_levelNo = Wallet::LevelAfter(m_levelNo);
    m_wallet.SaveLevel(m_levelNo);
}

void RewardOffers::OnReviveButtonClicked()
{
    PlayClick();
    m_steps.showRewardedAd(Bound(m_host, [this](Component&) { Revive(); }));
}

void RewardOffers::Revive()
{
    m_services.analytics->TrackEvent("24");
    // The board gets its room before the game resumes at the end.
    m_steps.clearForRevive();
    Node& retryPanel = *m_widgets.retryPanel;
    // A pop-in still under way would otherwise carry on growing the hidden panel.
    m_host.GetScene().Tweens().Kill(retryPanel);
    retryPanel.SetActive(false);
    // Left small, so that the next pop-in has a size to grow from.
    retryPanel.SetLocalScale({0.1f, 0.1f, 1});
    m_services.tips->StartTimer();
    m_steps.resumeGame();
}

void RewardOffers::OnGreatStartButtonClicked()
{
    PlayClick();
    m_steps.showRewardedAd(Bound(m_host, [this](Component&) { GreatStart(); }));
}

void RewardOffers::GreatStart()
{
    // On level 2 both events are sent, "7" and then "19".
    if (m_levelNo == 2)
    {
        m_services.analytics->TrackEvent("7");
    }
    m_services.analytics->TrackEvent("19");
    m_wallet.Add(Item::Remove);
    m_wallet.Add(Item::Respawn);
    m_wallet.Add(Item::Exchange);
    m_steps.resetGame();
}

void RewardOffers::onUnlockGroundCellClicked(Node* cell)
{
    PlayClick();
    // The cell is captured as a Ref, because the action runs only later, when the reward is
    // granted.
    m_steps.showRewardedAd(Bound(m_host,
                                 [this, cell = Ref<Node>(cell)](Component&)
                                 {
                                     m_services.planes->UnlockGroundCell(cell.Get());
                                     m_services.analytics->TrackEvent("20");
                                 }));
}

} // namespace tessera
