#include "Scripts/GameManager.h"

#include "Scripts/AdsManager.h"
#include "Scripts/AlreadyTilesSpawner.h"
#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/Rank/RankPanel.h"
#include "Scripts/TargetInfoPanel.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "Scripts/TipsManager.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ads/AdSdk.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace tessera
{

namespace
{

constexpr float kKnobOnX = -44.0f;
constexpr float kKnobOffX = -95.0f;

// Whole numbers print without decimals (30, 130).
std::string NumberText(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Truncated towards zero; a float past the int range (the largest level's target) stays at its end.
int TruncatedToInt(float value)
{
    constexpr float kIntRange = 2147483648.0f;
    if (value >= kIntRange)
    {
        return std::numeric_limits<int>::max();
    }
    return value <= -kIntRange ? std::numeric_limits<int>::min() : static_cast<int>(value);
}

std::string WinEventName(int level)
{
    if (level == 1)
    {
        return "5";
    }
    if (level >= 2 && level <= 10)
    {
        return std::to_string(level + 6);
    }
    if (level == 20)
    {
        return "17";
    }
    if (level == 30)
    {
        return "18";
    }
    return "";
}

} // namespace

// ---- Creation and the level ----

void GameManager::Awake()
{
    Scene& scene = GetScene();
    scene.GetTime().targetFrameRate = 60;
    levelNo = StoredCount("Level", 1, 1);
    m_holdersPool = scene.Find("TilesHolderPool");
    m_pool = scene.Find("TilesPool");
    m_destroyPool = scene.Find("TilesHolderDestroyPool");
    m_planeManager = scene.FindObjectOfType<PlaneManager>();
    m_tilesHolderChecker = scene.FindObjectOfType<TilesHolderChecker>();
    m_tipsManager = scene.FindObjectOfType<TipsManager>();
    SetItemExchangeNum(StoredCount("ItemExchangeNum", 0, 0));
    SetItemRemoveNum(StoredCount("ItemRemoveNum", 0, 0));
    SetItemRespawnNum(StoredCount("ItemRespawnNum", 0, 0));
    SetTotalGold(StoredCount("TotalGold", 0, 0));
    Ref<GameManager> self(this);
    m_removeButton->AddListener(
        [self]
        {
            if (self)
            {
                self->OnRemoveTileHolderClicked();
            }
        });
    SetFavoritePanel();
    StartAds();
}

int GameManager::StoredCount(const char* key, int absent, int minimum) const
{
    KeyValueStore& store = *GetScene().GetServices().store;
    if (!store.HasKey(key))
    {
        return absent;
    }
    int value = store.GetInt(key, absent);
    if (value >= minimum)
    {
        return value;
    }
    // A store edited by hand or written by a faulty build: a level below 1 would have no target and negative
    // counts would show as such.
    Log::Write(std::string("Stored ") + key + " " + std::to_string(value) + " is out of range, read as " +
               std::to_string(minimum));
    return minimum;
}

int GameManager::CappedSum(int a, int b)
{
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void GameManager::StartAds()
{
    ads::AdSdk* sdk = ads::AdSdk::Find(GetScene());
    if (!sdk)
    {
        return;
    }
    Ref<GameManager> self(this);
    m_sdkInitializedSubscription = sdk->initialized.Subscribe(
        [self]
        {
            if (self)
            {
                self->OnSdkInitialized();
            }
        });
    sdk->Initialize();
}

void GameManager::OnSdkInitialized()
{
    if (ads::AdSdk* sdk = ads::AdSdk::Find(GetScene()))
    {
        // A new app-open advertisement is loaded each time one closes.
        m_appOpenHiddenSubscription = sdk->Events(ads::AdFormat::AppOpen)
                                          .hidden.Subscribe(
                                              [](const std::string&, const ads::AdInfo&)
                                              {
                                                  if (AdsManager::Instance)
                                                  {
                                                      AdsManager::Instance->LoadOpenAppAd();
                                                  }
                                              });
    }
    if (AdsManager::Instance)
    {
        AdsManager::Instance->LoadOpenAppAd();
    }
}

void GameManager::Start()
{
    SetUpLevel();
}

void GameManager::SetUpLevel()
{
    win = false;
    m_targetValue = 0;
    SetBgColor();
    if (smoothIncreaseCoroutine)
    {
        StopCoroutine(smoothIncreaseCoroutine);
    }
    slider->value = 0;
    sliderValueText->text = NumberText(slider->value);
    SetSliderMaxValue();
    levelText->text = "Level " + std::to_string(levelNo);
    m_removingTilesHolder = false;
    // No item acts on a level that has not started: the tray and the opening stacks are not dealt yet.
    EnableItemButtons(false);
    LoadSettingsValues();
    m_planeManager->LockCellsByLevel(levelNo);
    SetItemNums();
    Ref<GameManager> self(this);
    targetInfoPanel->GetComponent<TargetInfoPanel>()->ShowTargetInfo(NumberText(slider->maxValue),
                                                                     [self]
                                                                     {
                                                                         if (self)
                                                                         {
                                                                             self->StartGame();
                                                                         }
                                                                     });
}

void GameManager::StartGame()
{
    AudioManager::PlayEffect("Click");
    ResumeGame();
    EnableItemButtons(true);
    Scene& scene = GetScene();
    auto* preplaced = scene.FindObjectOfType<AlreadyTilesSpawner>();
    auto* tray = scene.FindObjectOfType<TilesHolderSpawner>();
    if (levelNo == 1)
    {
        preplaced->SpawnFirstTiles();
        tray->SpawnFirstTiles();
        guidePanel->SetActive(true);
    }
    else
    {
        m_preplacedCoroutine = preplaced->StartCoroutine(preplaced->CorotineSpawnTiles());
        tray->TryToSpawnTileHolders();
    }
    m_tipsManager->StartTimer();
}

void GameManager::ResetGame()
{
    // An exchange or a remove pick cut short by the reset never ends by itself: without this the item buttons
    // and the colliders of the retired tray stacks (which are dealt again) would stay off for good.
    EnableTileControllers(true);
    EnableItemButtons(true);
    m_removeTip->SetActive(false);
    if (auto* preplaced = GetScene().FindObjectOfType<AlreadyTilesSpawner>())
    {
        preplaced->StopCoroutine(m_preplacedCoroutine);
    }
    m_tilesHolderChecker->ResetChecker();
    if (auto* tray = GetScene().FindObjectOfType<TilesHolderSpawner>())
    {
        tray->ResetSpawner();
    }
    m_tipsManager->ResetTips();
    m_planeManager->ResetPanels();
    for (TilesHolder* holder : m_holdersPool->GetComponentsInChildren<TilesHolder>())
    {
        holder->ResetTilesHolder();
    }
    retryPanel->SetActive(false);
    winPanel->SetActive(false);
    SetUpLevel();
}

void GameManager::Reload()
{
    AudioManager::PlayEffect("Click");
    ResetGame();
}

void GameManager::Home()
{
    GetScene().GetServices().store->DeleteAll();
    GetScene().LoadFirstScene();
}

void GameManager::PauseGame()
{
    GetScene().GetTime().timeScale = 0;
    m_isGamePaused = true;
}

void GameManager::ResumeGame()
{
    GetScene().GetTime().timeScale = 1;
    m_isGamePaused = false;
}

void GameManager::ShowOneEmptyTileTip()
{
    m_tipsManager->ShowOneEmptyTileTip();
}

void GameManager::Update()
{
    if (RemovePickPressed())
    {
        RemovePick();
    }
}

bool GameManager::RemovePickPressed()
{
    // The press whose click armed the pick (a press and release in one frame) does not also end it.
    return m_removingTilesHolder && GetScene().GetInput().GetMouseButtonDown() &&
           GetScene().GetTime().frameCount != m_removeArmedFrame;
}

void GameManager::RemovePick()
{
    Scene& scene = GetScene();
    Vec2 pointer = scene.GetInput().MousePosition();
    TilesHolder* chosen = nullptr;
    // A press that a control took ("Claim", revive, another button) ends the pick without casting through it.
    std::vector<RaycastHit> hits;
    if (!scene.Ui().PressTaken())
    {
        hits = scene.GetPhysics().RaycastAll(scene.MainCamera()->ScreenPointToRay(pointer));
    }
    for (const RaycastHit& hit : hits)
    {
        auto* holder = hit.collider->GetNode().GetComponent<TilesHolder>();
        if (holder && holder->GetNode().Parent() == m_holdersPool.Get())
        {
            chosen = holder;
            break;
        }
    }
    if (chosen)
    {
        RemoveTilesHoldersAndNeighbors(*chosen, 2);
        SetItemRemoveNum(ItemRemoveNum() - 1);
    }
    m_removingTilesHolder = false;
    EnableItemButtons(true);
    m_removeTip->SetActive(false);
}

void GameManager::EnableTileControllers(bool enable)
{
    for (auto& holder : GetScene().FindObjectOfType<TilesHolderSpawner>()->tilesHolders)
    {
        for (Collider* collider : holder->GetNode().GetComponents<Collider>())
        {
            collider->SetEnabled(enable);
        }
    }
}

// ---- Progress and outcome ----

int GameManager::CalculateDifficulty(int level)
{
    if (level <= 4)
    {
        return 30 * level;
    }
    if (level <= 20)
    {
        return 10 * level + 80;
    }
    // Past the largest int the target stays there rather than wrapping.
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{5} * level + 180, std::numeric_limits<int>::max()));
}

void GameManager::SetSliderMaxValue()
{
    slider->maxValue = static_cast<float>(CalculateDifficulty(levelNo));
    maxValueText->text = NumberText(slider->maxValue);
}

void GameManager::SetBgColor()
{
    int count = static_cast<int>(bgColors.size());
    bgMat->color = bgColors[static_cast<std::size_t>(((levelNo - 1) / 5) % count)];
}

void GameManager::IncreaseLevelSlider(float increaseAmount)
{
    if (smoothIncreaseCoroutine)
    {
        StopCoroutine(smoothIncreaseCoroutine);
    }
    float target = std::min(slider->value + increaseAmount, slider->maxValue);
    m_targetValue = target;
    if (target == slider->maxValue)
    {
        m_tilesHolderChecker->ResetChecker();
    }
    smoothIncreaseCoroutine = StartCoroutine(SmoothIncreaseSlider(m_targetValue));
}

Routine GameManager::SmoothIncreaseSlider(float targetValue)
{
    float timer = 0;
    float start = slider->value;
    while (timer < sliderIncreaseTime)
    {
        timer += GetScene().GetTime().deltaTime;
        float t = Clamp01(timer / sliderIncreaseTime);
        slider->value = start + t * (targetValue - start);
        sliderValueText->text = std::to_string(TruncatedToInt(slider->value));
        co_await WaitForFrame();
    }
    slider->value = targetValue;
    if (slider->value == slider->maxValue && !win)
    {
        win = true;
        InvokeWinGame();
    }
    smoothIncreaseCoroutine = RoutineHandle();
}

bool GameManager::IsGoingToWin() const
{
    return m_targetValue == slider->maxValue;
}

void GameManager::Win()
{
    if (!win)
    {
        win = true;
        InvokeWinGame();
    }
}

void GameManager::InvokeWinGame()
{
    Log::Write("Win");
    AudioManager::PlayEffect("Win");
    m_rewardText->text = "x" + NumberText(slider->value);
    m_rewardPanel->SetActive(true);
    if (std::string event = WinEventName(levelNo); !event.empty())
    {
        AnalyticsManager::Track(event);
    }
    if (levelNo != 1 && AdsManager::Instance)
    {
        AdsManager::Instance->ShowInterstitialAd();
    }
    StopTipsTimer();
    PauseGame();
}

void GameManager::Retry()
{
    if (win)
    {
        return;
    }
    if (AdsManager::Instance)
    {
        AdsManager::Instance->ShowInterstitialAd();
    }
    InvokeRetryGame();
}

void GameManager::InvokeRetryGame()
{
    Log::Write("Retry");
    AudioManager::PlayEffect("Retry");
    retryPanel->SetActive(true);
    GetScene().Tweens().Scale(*retryPanel, {1, 1, 1}, 0.5f).SetUpdate(true);
    PauseGame();
}

void GameManager::Next()
{
    AudioManager::PlayEffect("Click");
    if (levelNo == 2)
    {
        AnalyticsManager::Track("6");
    }
    ResetGame();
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
    if (m_tipsManager && m_tipsManager->m_countdownCoroutine)
    {
        m_tipsManager->StopCoroutine(m_tipsManager->m_countdownCoroutine);
    }
}

// ---- Stored counters and settings ----

int GameManager::TotalGold()
{
    KeyValueStore& store = *GetScene().GetServices().store;
    m_totalGold = store.HasKey("TotalGold") ? store.GetInt("TotalGold") : 0;
    return m_totalGold;
}

void GameManager::SetTotalGold(int value)
{
    m_totalGold = value;
    m_goldText->text = std::to_string(value);
    GetScene().GetServices().store->SetInt("TotalGold", value);
}

void GameManager::SetItemCount(int& field, int value, Text& label, Button& button, const char* key)
{
    Node* badge = button.GetNode().FindChild("Video");
    if (value >= 1 && field == 0)
    {
        label.GetNode().SetActive(true);
        if (badge)
        {
            badge->SetActive(false);
        }
    }
    else if (value == 0)
    {
        label.GetNode().SetActive(false);
        if (badge)
        {
            badge->SetActive(true);
        }
    }
    field = value;
    GetScene().GetServices().store->SetInt(key, value);
    label.text = std::to_string(value);
}

void GameManager::SetItemRemoveNum(int value)
{
    SetItemCount(m_itemRemoveNum, value, *m_removeText, *m_removeButton, "ItemRemoveNum");
}

void GameManager::SetItemExchangeNum(int value)
{
    SetItemCount(m_itemExchangeNum, value, *m_exchangeText, *m_exchangeButton, "ItemExchangeNum");
}

void GameManager::SetItemRespawnNum(int value)
{
    SetItemCount(m_itemRespawnNum, value, *m_respawnText, *m_respawnButton, "ItemRespawnNum");
}

void GameManager::LoadSettingsValues()
{
    KeyValueStore& store = *GetScene().GetServices().store;
    soundToggleValue = !store.HasKey("Sound");
    if (AudioManager::Instance && AudioManager::Instance->bgAudioSource)
    {
        AudioManager::Instance->bgAudioSource->SetMute(!soundToggleValue);
    }
    vibrateToggleValue = !store.HasKey("Vibrate");
    soundEffectToggleValue = !store.HasKey("SoundEffect");
}

void GameManager::onSettingsButtonClicked()
{
    AudioManager::PlayEffect("Click");
    settingsPanel->SetActive(true);
    SetTogglesByValue();
    PauseGame();
}

void GameManager::onCloseSettingsButtonClicked()
{
    AudioManager::PlayEffect("Click");
    settingsPanel->SetActive(false);
    ResumeGame();
}

void GameManager::SetTogglesByValue()
{
    SetToggleSwitch(*soundToggle, soundToggleValue, false);
    SetToggleSwitch(*vibrateToggle, vibrateToggleValue, false);
    SetToggleSwitch(*soundEffectToggle, soundEffectToggleValue, false);
}

void GameManager::SetToggleSwitch(Toggle& toggle, bool state, bool isAnimate)
{
    Node* knob = toggle.GetNode().FindChild("SwitchHandle");
    if (!knob)
    {
        return;
    }
    Vec3 place{state ? kKnobOnX : kKnobOffX, 0, 0};
    if (!isAnimate)
    {
        knob->SetLocalPosition(place);
        return;
    }
    GetScene().Tweens().Kill(*knob);
    GetScene().Tweens().LocalMove(*knob, place, 0.2f).SetUpdate(true).SetEase(Ease::InOutSine);
}

void GameManager::FlipSetting(bool& value, Toggle& toggle, const char* offKey)
{
    value = !value;
    SetToggleSwitch(toggle, value, true);
    // A setting that is off is stored as the presence of its key.
    KeyValueStore& store = *GetScene().GetServices().store;
    if (value)
    {
        store.DeleteKey(offKey);
    }
    else
    {
        store.SetInt(offKey, 1);
    }
}

void GameManager::SoundToggle()
{
    FlipSetting(soundToggleValue, *soundToggle, "Sound");
    if (AudioManager::Instance && AudioManager::Instance->bgAudioSource)
    {
        AudioManager::Instance->bgAudioSource->SetMute(!soundToggleValue);
    }
}

void GameManager::VibrateToggle()
{
    FlipSetting(vibrateToggleValue, *vibrateToggle, "Vibrate");
}

void GameManager::SoundEffectToggle()
{
    FlipSetting(soundEffectToggleValue, *soundEffectToggle, "SoundEffect");
}

// ---- Items ----

void GameManager::SetItemNums()
{
    m_removeText->text = std::to_string(m_itemRemoveNum);
    m_exchangeText->text = std::to_string(m_itemExchangeNum);
    m_respawnText->text = std::to_string(m_itemRespawnNum);
}

void GameManager::EnableItemButtons(bool enable)
{
    float a = enable ? 1.0f : 0.5f;
    for (Button* button : {m_removeButton.Get(), m_exchangeButton.Get(), m_respawnButton.Get()})
    {
        button->SetEnabled(enable);
        // Hidden images too (a count label or badge that the count just hid or showed), so that none comes
        // back later in the wrong brightness. The tint multiplies the image's own colour, as a tint does.
        for (Image* image : button->GetNode().GetComponentsInChildren<Image>(true))
        {
            Color own = ItemImageColor(*image);
            image->color = {own.r * a, own.g * a, own.b * a, own.a};
        }
    }
}

Color GameManager::ItemImageColor(Image& image)
{
    auto known = std::find_if(m_itemImageColors.begin(), m_itemImageColors.end(),
                              [&image](const auto& entry) { return entry.first == &image; });
    if (known != m_itemImageColors.end())
    {
        return known->second;
    }
    m_itemImageColors.emplace_back(&image, image.color);
    return image.color;
}

void GameManager::ShowVedioAds(std::function<void()> action)
{
    if (!action || !AdsManager::Instance)
    {
        return;
    }
    AdsManager::Instance->getVedioAdRewardEvent = std::move(action);
    AdsManager::Instance->ShowRewardedAd();
}

void GameManager::OnRemoveTileHolderClicked()
{
    AudioManager::PlayEffect("Click");
    m_tipsManager->StartTimer();
    if (m_itemRemoveNum <= 0)
    {
        Ref<GameManager> self(this);
        ShowVedioAds(
            [self]
            {
                if (self)
                {
                    AnalyticsManager::Track("21");
                    self->SetItemRemoveNum(CappedSum(self->ItemRemoveNum(), 1));
                }
            });
        return;
    }
    if (m_holdersPool->ChildCount() > 0)
    {
        m_removingTilesHolder = true;
        m_removeArmedFrame = GetScene().GetTime().frameCount;
        EnableItemButtons(false);
        m_removeTip->SetActive(true);
    }
}

void GameManager::RemoveTilesHoldersAndNeighbors(TilesHolder& tilesHolder, int count)
{
    if (count >= 1)
    {
        std::vector<TilesHolder*> neighbours;
        auto* cell = tilesHolder.groundTile ? tilesHolder.groundTile->GetComponent<PlaneBase>() : nullptr;
        for (auto& neighbour : cell ? cell->m_neibors : std::vector<Ref<PlaneBase>>{})
        {
            if (neighbour->m_state == PlaneState::Occupied && neighbour->m_tilesHolder &&
                neighbour->m_tilesHolder->Enabled())
            {
                neighbours.push_back(neighbour->m_tilesHolder.Get());
            }
        }
        if (static_cast<int>(neighbours.size()) <= count)
        {
            for (TilesHolder* holder : neighbours)
            {
                holder->DestroyTiles();
            }
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                auto index =
                    static_cast<std::size_t>(GetScene().GetRandom().Range(0, static_cast<int>(neighbours.size())));
                neighbours[index]->DestroyTiles();
                neighbours.erase(neighbours.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
    }
    tilesHolder.DestroyTiles();
}

void GameManager::RemoveRandomTilesHolder()
{
    std::vector<TilesHolder*> candidates;
    for (auto& plane : m_planeManager->m_planes)
    {
        if (plane->m_state == PlaneState::Occupied && plane->m_tilesHolder)
        {
            candidates.push_back(plane->m_tilesHolder.Get());
        }
    }
    if (candidates.empty())
    {
        return;
    }
    // The draw's exclusive bound is n - 1: with two or more candidates the last one in board order is never chosen.
    int n = static_cast<int>(candidates.size());
    auto index = static_cast<std::size_t>(GetScene().GetRandom().Range(0, n - 1));
    RemoveTilesHoldersAndNeighbors(*candidates[index], 2);
}

void GameManager::OnItemExchangeClicked()
{
    AudioManager::PlayEffect("Click");
    StopTipsTimer();
    if (m_itemExchangeNum <= 0)
    {
        Ref<GameManager> self(this);
        ShowVedioAds(
            [self]
            {
                if (self)
                {
                    self->SetItemExchangeNum(CappedSum(self->ItemExchangeNum(), 1));
                    AnalyticsManager::Track("22");
                }
            });
        return;
    }
    if (!m_tilesHolderChecker->m_isCheckingTilesHolders && m_planeManager->ExchangeTileHolders(6))
    {
        EnableItemButtons(false);
        EnableTileControllers(false);
    }
}

void GameManager::OnExchangeAnimEnded(const std::vector<Ref<TilesHolder>>& tilesHolders)
{
    SetItemExchangeNum(ItemExchangeNum() - 1);
    EnableItemButtons(true);
    EnableTileControllers(true);
    for (const Ref<TilesHolder>& holder : tilesHolders)
    {
        if (holder)
        {
            m_tilesHolderChecker->CheckOneTilesHolder(*holder);
        }
    }
}

void GameManager::OnItemRespawnClicked()
{
    AudioManager::PlayEffect("Click");
    m_tipsManager->StartTimer();
    if (m_itemRespawnNum > 0)
    {
        Respawn();
        SetItemRespawnNum(ItemRespawnNum() - 1);
        return;
    }
    Ref<GameManager> self(this);
    ShowVedioAds(
        [self]
        {
            if (self)
            {
                self->SetItemRespawnNum(CappedSum(self->ItemRespawnNum(), 1));
                AnalyticsManager::Track("23");
            }
        });
}

void GameManager::Respawn()
{
    auto* tray = GetScene().FindObjectOfType<TilesHolderSpawner>();
    tray->ResetSpawner();
    std::vector<int> colors = m_planeManager->GetColorsWithEmptyNeibor();
    if (colors.empty())
    {
        // No stack has room beside it (the board may be empty): an ordinary tray, so the player always has
        // stacks to place.
        tray->TryToSpawnTileHolders();
        return;
    }
    tray->SpwanTilesByColors(colors);
}

// ---- Rewards and extras ----

void GameManager::OnRewardClaimClicked(bool isDouble)
{
    AudioManager::PlayEffect("Click");
    if (!isDouble)
    {
        ClaimReward(false);
        return;
    }
    Ref<GameManager> self(this);
    ShowVedioAds(
        [self]
        {
            if (self)
            {
                self->ClaimReward(true);
            }
        });
}

void GameManager::ClaimReward(bool isDouble)
{
    int target = TruncatedToInt(slider->value);
    int reward = isDouble ? CappedSum(target, target) : target;
    m_rewardPanel->SetActive(false);
    m_rewardCoin->SetActive(true);
    Vec3 start = m_rewardCoin->WorldPosition();
    Ref<GameManager> self(this);
    GetScene()
        .Tweens()
        .Move(*m_rewardCoin, m_coinDestination->WorldPosition(), 0.5f)
        .SetUpdate(true)
        .SetEase(Ease::OutSine)
        .OnComplete(
            [self, reward, start]
            {
                if (!self)
                {
                    return;
                }
                self->SetTotalGold(CappedSum(self->TotalGold(), reward));
                self->m_rewardCoin->SetActive(false);
                self->m_rewardCoin->SetWorldPosition(start);
                self->winPanel->SetActive(true);
                self->GetScene().Tweens().Scale(*self->winPanel, {1, 1, 1}, 0.5f).SetUpdate(true);
                self->levelNo = CappedSum(self->levelNo, 1);
                self->GetScene().GetServices().store->SetInt("Level", self->levelNo);
            });
}

void GameManager::OnReviveButtonClicked()
{
    AudioManager::PlayEffect("Click");
    Ref<GameManager> self(this);
    ShowVedioAds(
        [self]
        {
            if (self)
            {
                self->Revive();
            }
        });
}

void GameManager::Revive()
{
    AnalyticsManager::Track("24");
    RemoveRandomTilesHolder();
    Respawn();
    // A pop-in still under way would otherwise carry on growing the hidden panel.
    GetScene().Tweens().Kill(*retryPanel);
    retryPanel->SetActive(false);
    retryPanel->SetLocalScale({0.1f, 0.1f, 1});
    m_tipsManager->StartTimer();
    ResumeGame();
}

void GameManager::OnGreatStartButtonClicked()
{
    AudioManager::PlayEffect("Click");
    Ref<GameManager> self(this);
    ShowVedioAds(
        [self]
        {
            if (self)
            {
                self->GreatStart();
            }
        });
}

void GameManager::GreatStart()
{
    if (levelNo == 2)
    {
        AnalyticsManager::Track("7");
    }
    AnalyticsManager::Track("19");
    SetItemRemoveNum(CappedSum(ItemRemoveNum(), 1));
    SetItemRespawnNum(CappedSum(ItemRespawnNum(), 1));
    SetItemExchangeNum(CappedSum(ItemExchangeNum(), 1));
    ResetGame();
}

void GameManager::OnShopButtonClicked(bool isOpen)
{
    AudioManager::PlayEffect("Click");
    m_shopPanel->SetActive(isOpen);
}

void GameManager::OnPurchaseButtonClicked(int index)
{
    if (index < 0 || index > 2 || TotalGold() < kItemPrice)
    {
        return;
    }
    SetTotalGold(TotalGold() - static_cast<int>(kItemPrice));
    switch (index)
    {
    case 0:
        SetItemRemoveNum(CappedSum(ItemRemoveNum(), 1));
        break;
    case 1:
        SetItemExchangeNum(CappedSum(ItemExchangeNum(), 1));
        break;
    default:
        SetItemRespawnNum(CappedSum(ItemRespawnNum(), 1));
        break;
    }
}

void GameManager::onUnlockGroundCellClicked(Node* cell)
{
    AudioManager::PlayEffect("Click");
    Ref<GameManager> self(this);
    Ref<Node> cellRef(cell);
    ShowVedioAds(
        [self, cellRef]
        {
            if (self)
            {
                self->m_planeManager->UnlockGroundCell(cellRef.Get());
                AnalyticsManager::Track("20");
            }
        });
}

void GameManager::ShowGuide(Vec3 pos, Vec3 destinationPos)
{
    guideImage->GetNode().SetActive(true);
    GetScene().Tweens().Kill(guideImage->GetNode());
    LoopMove(pos, destinationPos);
}

void GameManager::LoopMove(Vec3 pos, Vec3 destinationPos)
{
    Node& hand = guideImage->GetNode();
    Vec2 from = ConvertToCanvasPosition(pos);
    Vec2 to = ConvertToCanvasPosition(destinationPos);
    hand.SetWorldPosition({from.x, from.y, 0});
    Ref<GameManager> self(this);
    GetScene()
        .Tweens()
        .Move(hand, {to.x, to.y, 0}, 1.0f)
        .SetEase(Ease::InOutSine)
        .OnComplete(
            [self, pos, destinationPos]
            {
                if (self && self->guideImage->GetNode().ActiveSelf())
                {
                    self->LoopMove(pos, destinationPos);
                }
            });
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

void GameManager::ShareAppMessage(std::function<void()> action, std::optional<std::string> key)
{
    Log::Write("ShareAppMessage " + key.value_or(""));
    StartCoroutine(ShareRoutine(std::move(action), std::move(key)));
}

// Nothing is sent anywhere: the game has no sharing side, only what follows a share.
Routine GameManager::ShareRoutine(std::function<void()> action, std::optional<std::string> key)
{
    co_await WaitForSeconds(1.0f);
    if (action)
    {
        action();
    }
    if (key)
    {
        GetScene().GetServices().store->DeleteKey(*key);
        UpdateShareUI();
    }
}

void GameManager::UpdateShareUI()
{
    KeyValueStore& store = *GetScene().GetServices().store;
    bool itemShare = store.HasKey("ItemShare");
    Log::Write(std::string("UpdateShareUI: ItemShare: ") + (itemShare ? "True" : "False"));
    const SpriteRef& badge = itemShare ? shareSprite : vedioSprite;
    for (Image* image : {m_removeVideoImage.Get(), m_exchangeVideoImage.Get(), m_respawnVideoImage.Get()})
    {
        image->sprite = badge;
        if (badge && badge->texture)
        {
            image->size = {static_cast<float>(badge->texture->width), static_cast<float>(badge->texture->height)};
        }
    }
    bool reviveShare = store.HasKey("ReviveShare");
    Log::Write(std::string("UpdateShareUI: ReviveShare: ") + (reviveShare ? "True" : "False"));
    // The revive button shows its offer on its badge.
    Node* reviveBadge = m_revivalButton->GetNode().FindChild("Video");
    if (auto* image = (reviveBadge ? *reviveBadge : m_revivalButton->GetNode()).GetComponent<Image>())
    {
        image->sprite = reviveShare ? revivalShareSprite : revivalSprite;
    }
}

void GameManager::SetFavoritePanel()
{
    Ref<GameManager> self(this);
    m_collectButton->AddListener(
        [self]
        {
            if (self)
            {
                self->OnCollectBtnClicked();
            }
        });
    m_collectButton->interactable = false;
}

void GameManager::ShowFavoritePanel(bool show)
{
    m_collectPanel->SetActive(show);
}

void GameManager::OnCollectBtnClicked()
{
    SetItemExchangeNum(CappedSum(ItemExchangeNum(), 1));
    SetItemRemoveNum(CappedSum(ItemRemoveNum(), 1));
    SetItemRespawnNum(CappedSum(ItemRespawnNum(), 1));
    Services& services = GetScene().GetServices();
    services.store->SetString("LastGetFavoriteRewardTime", services.clock ? services.clock->LocalDateTimeText() : "");
    m_collectPanel->SetActive(false);
}

} // namespace tessera
