#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/ads/AdEvent.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessera
{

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

// The game controller: level set-up and start, progress, win and loss, stored counters and settings,
// items, rewards and the guide hand.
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
    int levelNo = 0;
    std::vector<Color> bgColors;
    MaterialRef bgMat;
    float m_targetValue = 0;
    float sliderIncreaseTime = 0;
    Ref<Node> targetInfoPanel;
    Ref<Node> collectTarget;
    Ref<Button> m_revivalButton;
    Ref<Toggle> vibrateToggle;
    Ref<Toggle> soundToggle;
    Ref<Toggle> soundEffectToggle;
    bool soundToggleValue = true;
    bool vibrateToggleValue = true;
    bool soundEffectToggleValue = true;
    Ref<Image> guideImage;
    Ref<Node> guidePanel;
    Ref<TipsManager> m_tipsManager;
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
    Ref<PlaneManager> m_planeManager;
    Ref<TilesHolderChecker> m_tilesHolderChecker;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Level flow.
    void StartGame();
    void Reload();
    void Home();
    void ShowOneEmptyTileTip();

    // Progress and outcome.
    void IncreaseLevelSlider(float increaseAmount);
    bool IsGoingToWin() const;
    void Win();
    void Retry();
    void Next();
    void ShowCombo(int comboNum);
    void StartTipsTimer();
    void StopTipsTimer();
    static int CalculateDifficulty(int level);
    bool IsWon() const { return win; }

    // Stored counters and settings.
    int TotalGold();
    void SetTotalGold(int value);
    int ItemRemoveNum() const { return m_itemRemoveNum; }
    void SetItemRemoveNum(int value);
    int ItemExchangeNum() const { return m_itemExchangeNum; }
    void SetItemExchangeNum(int value);
    int ItemRespawnNum() const { return m_itemRespawnNum; }
    void SetItemRespawnNum(int value);
    void LoadSettingsValues();
    void onSettingsButtonClicked();
    void onCloseSettingsButtonClicked();
    void SetTogglesByValue();
    void SoundToggle();
    void VibrateToggle();
    void SoundEffectToggle();

    // Items.
    void OnRemoveTileHolderClicked();
    void OnItemExchangeClicked();
    void OnItemRespawnClicked();
    void OnExchangeAnimEnded(const std::vector<Ref<TilesHolder>>& tilesHolders);
    void ShowVedioAds(std::function<void()> action = {});
    bool IsRemovePickActive() const { return m_removingTilesHolder; }

    // Rewards and extras.
    void OnRewardClaimClicked(bool isDouble);
    void OnReviveButtonClicked();
    void OnGreatStartButtonClicked();
    void OnShopButtonClicked(bool isOpen);
    void OnPurchaseButtonClicked(int index);
    void onUnlockGroundCellClicked(Node* cell);
    void ShowGuide(Vec3 pos, Vec3 destinationPos);
    void TilePlaced();
    Vec2 ConvertToCanvasPosition(Vec3 worldPosition) const;
    void ShowRankPanel();
    void OnGroupRankButtonClicked();
    void ShowFavoritePanel(bool show = true);
    // Hooks for a platform with favourites; this game has none.
    bool CheckIsFavorite() const { return false; }
    bool CheckIsOpenFromFavorite() const { return false; }
    void ShareAppMessage(std::function<void()> action = {}, std::optional<std::string> key = std::nullopt);
    // Platform hooks with nothing behind them in this game: it has no sharing side, and interstitials are shown
    // by the win and the loss.
    void ShareApp() {}
    void ShowInterstitialAds() {}

private:
    void SetUpLevel();
    void ResetGame();
    void PauseGame();
    void ResumeGame();
    void EnableTileControllers(bool enable);
    void SetSliderMaxValue();
    void SetBgColor();
    Routine SmoothIncreaseSlider(float targetValue);
    void InvokeWinGame();
    void InvokeRetryGame();
    void SetToggleSwitch(Toggle& toggle, bool state, bool isAnimate = true);
    void FlipSetting(bool& value, Toggle& toggle, const char* offKey);
    void SetItemCount(int& field, int value, Text& label, Button& button, const char* key);
    void SetItemNums();
    void EnableItemButtons(bool enable);
    // An item button image's own colour, remembered the first time the buttons are switched (never dimmed then).
    Color ItemImageColor(Image& image);
    void RemoveTilesHoldersAndNeighbors(TilesHolder& tilesHolder, int count = 2);
    void RemoveRandomTilesHolder();
    void Respawn();
    bool RemovePickPressed();
    void RemovePick();
    void LoopMove(Vec3 pos, Vec3 destinationPos);
    void SetFavoritePanel();
    void OnCollectBtnClicked();
    void UpdateShareUI();
    Routine ShareRoutine(std::function<void()> action, std::optional<std::string> key);
    void ClaimReward(bool isDouble);
    void Revive();
    void GreatStart();
    Routine SetRankListData();
    void StartAds();
    void OnSdkInitialized();

    // A stored count read back as the nearest valid value.
    int StoredCount(const char* key, int absent, int minimum) const;
    static int CappedSum(int a, int b);

    RoutineHandle smoothIncreaseCoroutine;
    // The opening stacks placed one per frame, stopped by a reset that comes before they all stand.
    RoutineHandle m_preplacedCoroutine;
    bool win = false;
    int m_totalGold = 0;
    int m_itemRemoveNum = 0;
    int m_itemRespawnNum = 0;
    int m_itemExchangeNum = 0;
    bool m_removingTilesHolder = false;
    long m_removeArmedFrame = -1;
    std::vector<std::pair<Ref<Image>, Color>> m_itemImageColors;
    ads::Subscription m_sdkInitializedSubscription;
    ads::Subscription m_appOpenHiddenSubscription;
};

} // namespace tessera
