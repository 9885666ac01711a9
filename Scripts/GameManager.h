/*
 * Forwards calls from the scene's controls and components to one job object each, and holds the
 * wiring through which those objects reach one another. The public fields stand above the jobs
 * because members are initialised in declaration order and the jobs are built from those fields.
 * Awake has to run before Start: it reads the stored level, loads the wallet and finds the
 * managers, and Start then sets up the level. Where one job needs another, it is handed over
 * directly or through a lambda over `this`: progress reaches the flow for the win, and the rewards
 * reach the items and the flow.
 */
#pragma once

#include "Scripts/Difficulty.h"
#include "Scripts/GameEvents.h"
#include "Scripts/ItemActions.h"
#include "Scripts/LevelFlow.h"
#include "Scripts/LevelProgress.h"
#include "Scripts/PlatformHooks.h"
#include "Scripts/RewardOffers.h"
#include "Scripts/Settings.h"
#include "Scripts/Wallet.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Render.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessera
{

class AdsManager;
class AnalyticsManager;
class AudioManager;
class Button;
class Image;
class Node;
class PlaneManager;
class Slider;
class Text;
class TilesHolder;
class TilesHolderChecker;
class TipsManager;
class Toggle;

// The game controller: the one component the scene's controls call and the scene wires, a facade over the
// classes that each do one of its jobs: the level's flow, its progress, the wallet, the settings, the items,
// the reward offers and the platform's hooks. What is left here is creation, the advertisement SDK's start,
// the first level's guide hand and the leaderboard openings.
class GameManager final : public Component
{
public:
    static constexpr float kItemPrice = 100;

    Ref<Node> retryPanel;
    Ref<Node> winPanel;
    Ref<Node> settingsPanel;
    Ref<Text> levelText;
    Ref<Text> sliderValueText;
    Ref<Text> maxValueText;
    MaterialRef selectedGroundMat;
    MaterialRef groundMat;
    Ref<Slider> slider;
    // Holds 0 until Awake reads the stored level; the flow and the reward offers are both built on
    // this field.
    int levelNo = 0;
    std::vector<Color> bgColors;
    MaterialRef bgMat;
    float sliderIncreaseTime = 0;
    Difficulty difficulty;
    Ref<Node> targetInfoPanel;
    Ref<Node> collectTarget;
    Ref<Button> m_revivalButton;
    Ref<Toggle> vibrateToggle;
    Ref<Toggle> soundToggle;
    Ref<Toggle> soundEffectToggle;
    Ref<Toggle> reducedMotionToggle;
    Ref<Image> guideImage;
    Ref<Node> guidePanel;
    Ref<TipsManager> m_tipsManager;
    // Events() dereferences this without a test, so it has to be set before the first moment is
    // raised.
    GameEvents* m_events = nullptr; // the host's, which outlives the scene
    Ref<Button> m_collectButton;
    Ref<Node> m_collectPanel;
    Ref<Node> m_rankPanel;
    Ref<Node> m_groupRankPanel;
    Ref<Text> m_goldText;
    Ref<Node> m_shopPanel;
    Ref<Node> m_rewardPanel;
    Ref<Text> m_rewardText;
    Ref<Node> m_rewardCoin;
    Ref<Node> m_coinDestination;
    Ref<Button> m_removeButton;
    Ref<Button> m_respawnButton;
    Ref<Button> m_exchangeButton;
    Ref<Text> m_removeText;
    Ref<Text> m_respawnText;
    Ref<Text> m_exchangeText;
    Ref<Node> m_removeTip;
    Ref<Node> m_noLockTip;
    Ref<Image> m_removeVideoImage;
    Ref<Image> m_exchangeVideoImage;
    Ref<Image> m_respawnVideoImage;
    SpriteRef vedioSprite;
    SpriteRef shareSprite;
    SpriteRef revivalSprite;
    SpriteRef revivalShareSprite;
    bool m_isGamePaused = false;
    Ref<Node> m_holdersPool;
    Ref<Node> m_pool;
    Ref<Node> m_destroyPool;
    // Awake looks this and the checker up in the scene and overwrites whatever was wired, so
    // neither is to be used before it has run.
    Ref<PlaneManager> m_planeManager;
    Ref<TilesHolderChecker> m_tilesHolderChecker;
    // The host's services, handed in by the builder.
    Ref<AudioManager> m_audioManager;
    // ShowVedioAds stores its action here before asking for the advertisement, so the action is in
    // place when the reward comes.
    Ref<AdsManager> m_adsManager;
    Ref<AnalyticsManager> m_analyticsManager;

    void Awake() override;
    void Start() override { m_flow.SetUpLevel(); }
    void Update() override { m_items.Update(); }

    // The jobs, for the components and clients that need one.
    LevelFlow& GetFlow() { return m_flow; }
    LevelProgress& GetProgress() { return m_progress; }
    Wallet& GetWallet() { return m_wallet; }
    Settings& GetSettings() { return m_settings; }
    ItemActions& GetItems() { return m_items; }
    // Where a platform with sharing and favourites would reach the game.
    PlatformHooks& GetPlatformHooks() { return m_platformHooks; }

    // Level flow.
    void StartGame() { m_flow.StartGame(); }
    void Reload();
    void Home() { m_flow.Home(); }
    void ShowOneEmptyTileTip();

    // Progress and outcome.
    void IncreaseLevelSlider(float increaseAmount);
    bool IsGoingToWin() const { return m_progress.IsGoingToWin(); }
    void Win();
    void Retry() { m_flow.Retry(); }
    void Next() { m_flow.Next(); }
    void ShowCombo(int comboNum);
    void StartTipsTimer();
    void StopTipsTimer();
    // Gives the level's target, not a rating: with a row of perLevel 10 and plus 50, level 3 gives
    // 10 × 3 + 50 = 80. With no rows it is 0.
    int CalculateDifficulty(int level) const { return difficulty.Target(level); }
    bool IsWon() const { return m_progress.IsWon(); }

    // Stored counters and settings.
    int TotalGold() { return m_wallet.TotalGold(); }
    int TilesBurst() const { return m_wallet.TilesBurst(); }
    void OnTilesBurst(int tiles) { m_wallet.AddTilesBurst(tiles); }
    void SetTotalGold(int value) { m_wallet.SetTotalGold(value); }
    int ItemRemoveNum() const { return m_wallet.Count(Wallet::Item::Remove); }
    void SetItemRemoveNum(int value) { m_wallet.SetCount(Wallet::Item::Remove, value); }
    int ItemExchangeNum() const { return m_wallet.Count(Wallet::Item::Exchange); }
    void SetItemExchangeNum(int value) { m_wallet.SetCount(Wallet::Item::Exchange, value); }
    int ItemRespawnNum() const { return m_wallet.Count(Wallet::Item::Respawn); }
    void SetItemRespawnNum(int value) { m_wallet.SetCount(Wallet::Item::Respawn, value); }
    void LoadSettingsValues() { m_settings.LoadSettingsValues(); }
    // Opens the panel before pausing the flow; onCloseSettingsButtonClicked undoes both, so the
    // two have to stay a pair.
    void onSettingsButtonClicked();
    void onCloseSettingsButtonClicked();
    void SetTogglesByValue() { m_settings.SetTogglesByValue(); }
    void SoundToggle() { m_settings.SoundToggle(); }
    void VibrateToggle() { m_settings.VibrateToggle(); }
    void SoundEffectToggle() { m_settings.SoundEffectToggle(); }
    void ReducedMotionToggle() { m_settings.ReducedMotionToggle(); }

    // Items.
    void OnRemoveTileHolderClicked() { m_items.OnRemoveTileHolderClicked(); }
    void OnItemExchangeClicked() { m_items.OnItemExchangeClicked(); }
    void OnItemRespawnClicked() { m_items.OnItemRespawnClicked(); }
    void OnExchangeAnimEnded(const std::vector<Ref<TilesHolder>>& tilesHolders)
    {
        // The exchange item is paid for here, not at the click, so the end of the swap has to
        // reach this call or the item buttons stay off.
        m_items.OnExchangeAnimEnded(tilesHolders);
    }
    // The one door to the rewarded advertisement: `action` runs when its reward is granted.
    void ShowVedioAds(std::function<void()> action = {});
    bool IsRemovePickActive() const { return m_items.IsRemovePickActive(); }

    // Rewards and extras.
    void OnRewardClaimClicked(bool isDouble) { m_rewards.OnRewardClaimClicked(isDouble); }
    void OnReviveButtonClicked() { m_rewards.OnReviveButtonClicked(); }
    void OnGreatStartButtonClicked() { m_rewards.OnGreatStartButtonClicked(); }
    void OnShopButtonClicked(bool isOpen);
    void OnPurchaseButtonClicked(int index);
    void onUnlockGroundCellClicked(Node* cell) { m_rewards.onUnlockGroundCellClicked(cell); }
    // Kills the hand's running tween before it starts a new loop, so that a second call does not
    // leave two slides pulling at one hand.
    void ShowGuide(Node& stack, Node& cell);
    // Hiding the hand is also what ends its loop: LoopMove's completion starts no new slide once
    // the hand is inactive.
    void TilePlaced();
    // The result is the camera's screen point with the depth dropped. LoopMove uses it as the
    // hand's world position, so canvas and screen units have to agree.
    Vec2 ConvertToCanvasPosition(Vec3 worldPosition) const;
    // Where the game's moments are told: the host's events, handed in by the builder.
    GameEvents& Events();
    void ShowRankPanel();
    void OnGroupRankButtonClicked();
    void ShowFavoritePanel(bool show = true) { m_platformHooks.ShowFavoritePanel(show); }
    void ShareAppMessage(std::function<void()> action = {}, std::optional<std::string> key = std::nullopt)
    {
        m_platformHooks.ShareAppMessage(std::move(action), std::move(key));
    }

private:
    // Takes Refs because the tween's completion keeps both for the next slide; the loop ends if
    // either is empty when a slide is due.
    void LoopMove(const Ref<Node>& stack, const Ref<Node>& cell);
    // Tests the panel after the one-frame wait, since it may be gone by then; without a RankPanel
    // on it nothing is filled.
    Routine SetRankListData();
    // Subscribes before it calls Initialize, so an SDK that reports back at once is still heard.
    // Without an SDK in the scene it does nothing.
    void StartAds();
    void OnSdkInitialized();

    // The jobs' way to a rewarded advertisement: the action runs once the player has watched it.
    const std::function<void(std::function<void()>)> m_showRewardedAd{[this](std::function<void()> action)
                                                                      { ShowVedioAds(std::move(action)); }};
    // The win callback names m_flow, which is built later; that works because the lambda looks it
    // up only when called.
    LevelProgress m_progress{
        *this, {slider, sliderValueText, maxValueText, sliderIncreaseTime}, [this] { m_flow.InvokeWinGame(); }};
    // The three pairs have the same shape, so the compiler would not catch a swap that puts one
    // item's count on another's button.
    Wallet m_wallet{*this,
                    m_goldText,
                    m_events,
                    {m_removeText, m_removeButton},
                    {m_exchangeText, m_exchangeButton},
                    {m_respawnText, m_respawnButton}};
    Settings m_settings{
        *this, {settingsPanel, soundToggle, vibrateToggle, soundEffectToggle, reducedMotionToggle}, m_audioManager};
    // m_items is built after this member, so the flow's constructor must not call into it yet.
    LevelFlow m_flow{*this,
                     {m_progress, m_wallet, m_settings, m_items},
                     {levelNo, m_isGamePaused, difficulty, bgColors, bgMat},
                     {m_audioManager, m_analyticsManager, m_adsManager, m_tipsManager, m_planeManager,
                      m_tilesHolderChecker, m_events},
                     {levelText, targetInfoPanel, settingsPanel, guidePanel, retryPanel, winPanel, m_rewardText,
                      m_rewardPanel, m_holdersPool}};
    ItemActions m_items{*this,
                        m_wallet,
                        {m_audioManager, m_analyticsManager, m_tipsManager, m_planeManager, m_tilesHolderChecker},
                        {m_removeButton, m_exchangeButton, m_respawnButton, m_removeTip, m_holdersPool},
                        m_showRewardedAd};
    RewardOffers m_rewards{*this,
                           m_wallet,
                           m_progress,
                           levelNo,
                           {m_audioManager, m_analyticsManager, m_tipsManager, m_planeManager, m_events},
                           {m_rewardPanel, m_rewardCoin, m_coinDestination, winPanel, retryPanel},
                           {m_showRewardedAd,
                            [this]
                            {
                                // The removal comes first to open up cells, since Respawn takes
                                // its colours from stacks with an empty cell beside them. Neither
                                // step spends an item.
                                m_items.RemoveRandomTilesHolder();
                                m_items.Respawn();
                            },
                            [this] { m_flow.ResumeGame(); }, [this] { m_flow.ResetGame(); }}};
    PlatformHooks m_platformHooks{*this,
                                  m_wallet,
                                  m_events,
                                  {m_collectButton, m_collectPanel, m_removeVideoImage, m_exchangeVideoImage,
                                   m_respawnVideoImage, m_revivalButton, vedioSprite, shareSprite, revivalSprite,
                                   revivalShareSprite}};
    Subscription m_sdkInitializedSubscription;
    Subscription m_appOpenHiddenSubscription;
};

} // namespace tessera
