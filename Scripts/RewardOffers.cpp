#include "Scripts/RewardOffers.h"

#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
#include "Scripts/GameManager.h"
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

void RewardOffers::OnRewardClaimClicked(bool isDouble)
{
    m_game.m_audioManager->PlayEffect(SoundId::Click);
    if (!isDouble)
    {
        ClaimReward(false);
        return;
    }
    m_game.ShowVedioAds(Bound(m_game, [this](GameManager&) { ClaimReward(true); }));
}

void RewardOffers::ClaimReward(bool isDouble)
{
    int target = TruncatedToInt(m_game.GetProgress().Value());
    int reward = isDouble ? CappedSum(target, target) : target;
    m_game.m_rewardPanel->SetActive(false);
    m_game.m_rewardCoin->SetActive(true);
    Vec3 start = m_game.m_rewardCoin->WorldPosition();
    m_game.Events().rewardClaimed.Raise({m_game.m_rewardCoin, m_game.m_coinDestination});
    // The game is paused: the coin and the win panel move on unscaled time.
    m_game.GetScene()
        .Tweens()
        .Move(*m_game.m_rewardCoin, m_game.m_coinDestination->WorldPosition(), 0.5f)
        .SetUpdate(true)
        .SetEase(Ease::OutSine)
        .OnComplete(Bound(m_game,
                          [reward, start](GameManager& game)
                          {
                              Wallet& wallet = game.GetWallet();
                              wallet.SetTotalGold(CappedSum(wallet.TotalGold(), reward));
                              game.m_rewardCoin->SetActive(false);
                              game.m_rewardCoin->SetWorldPosition(start);
                              game.winPanel->SetActive(true);
                              game.Events().panelOpened.Raise({game.winPanel});
                              game.Events().winShown.Raise();
                              game.GetScene().Tweens().Scale(*game.winPanel, {1, 1, 1}, 0.5f).SetUpdate(true);
                              game.levelNo = Wallet::LevelAfter(game.levelNo);
                              wallet.SaveLevel(game.levelNo);
                          }));
}

void RewardOffers::OnReviveButtonClicked()
{
    m_game.m_audioManager->PlayEffect(SoundId::Click);
    m_game.ShowVedioAds(Bound(m_game, [this](GameManager&) { Revive(); }));
}

void RewardOffers::Revive()
{
    GameManager& game = m_game;
    m_game.m_analyticsManager->TrackEvent("24");
    game.GetItems().RemoveRandomTilesHolder();
    game.GetItems().Respawn();
    // A pop-in still under way would otherwise carry on growing the hidden panel.
    game.GetScene().Tweens().Kill(*game.retryPanel);
    game.retryPanel->SetActive(false);
    game.retryPanel->SetLocalScale({0.1f, 0.1f, 1});
    game.m_tipsManager->StartTimer();
    game.GetFlow().ResumeGame();
}

void RewardOffers::OnGreatStartButtonClicked()
{
    m_game.m_audioManager->PlayEffect(SoundId::Click);
    m_game.ShowVedioAds(Bound(m_game, [this](GameManager&) { GreatStart(); }));
}

void RewardOffers::GreatStart()
{
    if (m_game.levelNo == 2)
    {
        m_game.m_analyticsManager->TrackEvent("7");
    }
    m_game.m_analyticsManager->TrackEvent("19");
    Wallet& wallet = m_game.GetWallet();
    wallet.Add(Item::Remove);
    wallet.Add(Item::Respawn);
    wallet.Add(Item::Exchange);
    m_game.GetFlow().ResetGame();
}

void RewardOffers::onUnlockGroundCellClicked(Node* cell)
{
    m_game.m_audioManager->PlayEffect(SoundId::Click);
    m_game.ShowVedioAds(Bound(m_game,
                              [cell = Ref<Node>(cell)](GameManager& game)
                              {
                                  game.m_planeManager->UnlockGroundCell(cell.Get());
                                  game.m_analyticsManager->TrackEvent("20");
                              }));
}

} // namespace tessera
