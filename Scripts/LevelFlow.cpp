#include "Scripts/LevelFlow.h"

#include "Scripts/AdsManager.h"
#include "Scripts/AlreadyTilesSpawner.h"
#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
#include "Scripts/GameManager.h"
#include "Scripts/Numbers.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TargetInfoPanel.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "Scripts/TipsManager.h"
#include "engine/Bound.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"

#include <string>

namespace tessera
{

namespace
{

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

void LevelFlow::SetUpLevel()
{
    GameManager& game = m_game;
    SetBgColor();
    game.GetProgress().Begin(static_cast<float>(game.CalculateDifficulty(game.levelNo)));
    game.levelText->text = "Level " + std::to_string(game.levelNo);
    game.GetItems().PrepareLevel();
    game.GetSettings().LoadSettingsValues();
    game.m_planeManager->LockCellsByLevel(game.levelNo);
    game.GetWallet().ShowCounts();
    game.targetInfoPanel->GetComponent<TargetInfoPanel>()->ShowTargetInfo(NumberText(game.GetProgress().MaxValue()),
                                                                          Bound(game, &GameManager::StartGame));
}

void LevelFlow::SetBgColor()
{
    int count = static_cast<int>(m_game.bgColors.size());
    m_game.bgMat->color = m_game.bgColors[static_cast<std::size_t>(((m_game.levelNo - 1) / 5) % count)];
}

void LevelFlow::StartGame()
{
    m_game.m_audioManager->PlayEffect(SoundId::Click);
    // Settings opened over the banner keep the game paused; closing them resumes it.
    if (!m_game.settingsPanel->ActiveSelf())
    {
        ResumeGame();
    }
    m_game.GetItems().StartLevel();
    Scene& scene = m_game.GetScene();
    auto* preplaced = scene.FindObjectOfType<AlreadyTilesSpawner>();
    auto* tray = scene.FindObjectOfType<TilesHolderSpawner>();
    if (m_game.levelNo == 1)
    {
        preplaced->SpawnFirstTiles();
        tray->SpawnFirstTiles();
        m_game.guidePanel->SetActive(true);
    }
    else
    {
        m_preplacedCoroutine = preplaced->StartCoroutine(preplaced->CorotineSpawnTiles());
        tray->TryToSpawnTileHolders();
    }
    m_game.m_tipsManager->StartTimer();
}

void LevelFlow::ResetGame()
{
    GameManager& game = m_game;
    Scene& scene = game.GetScene();
    game.GetItems().EndForReset();
    if (auto* preplaced = scene.FindObjectOfType<AlreadyTilesSpawner>())
    {
        preplaced->StopCoroutine(m_preplacedCoroutine);
    }
    game.m_tilesHolderChecker->ResetChecker();
    if (auto* tray = scene.FindObjectOfType<TilesHolderSpawner>())
    {
        tray->ResetSpawner();
    }
    game.m_tipsManager->ResetTips();
    game.m_planeManager->ResetPanels();
    for (TilesHolder* holder : game.m_holdersPool->GetComponentsInChildren<TilesHolder>())
    {
        holder->ResetTilesHolder();
    }
    game.retryPanel->SetActive(false);
    game.winPanel->SetActive(false);
    SetUpLevel();
}

void LevelFlow::Home()
{
    m_game.GetScene().GetServices().store->DeleteAll();
    m_game.GetScene().LoadFirstScene();
}

void LevelFlow::PauseGame()
{
    m_game.GetScene().GetTime().timeScale = 0;
    m_game.m_isGamePaused = true;
}

void LevelFlow::ResumeGame()
{
    m_game.GetScene().GetTime().timeScale = 1;
    m_game.m_isGamePaused = false;
}

void LevelFlow::InvokeWinGame()
{
    GameManager& game = m_game;
    Log::Write("Win");
    game.m_audioManager->PlayEffect(SoundId::Win);
    game.m_rewardText->text = "x" + NumberText(game.GetProgress().Value());
    game.m_rewardPanel->SetActive(true);
    game.Events().panelOpened.Raise({game.m_rewardPanel});
    if (std::string event = WinEventName(game.levelNo); !event.empty())
    {
        game.m_analyticsManager->TrackEvent(event);
    }
    // The first level, the tutorial, shows no interstitial.
    if (game.levelNo != 1)
    {
        game.m_adsManager->ShowInterstitialAd();
    }
    game.StopTipsTimer();
    PauseGame();
}

void LevelFlow::Retry()
{
    if (m_game.GetProgress().IsWon())
    {
        return;
    }
    m_game.m_adsManager->ShowInterstitialAd();
    InvokeRetryGame();
}

void LevelFlow::InvokeRetryGame()
{
    Log::Write("Retry");
    m_game.m_audioManager->PlayEffect(SoundId::Retry);
    m_game.retryPanel->SetActive(true);
    m_game.Events().panelOpened.Raise({m_game.retryPanel});
    m_game.GetScene().Tweens().Scale(*m_game.retryPanel, {1, 1, 1}, 0.5f).SetUpdate(true);
    PauseGame();
}

void LevelFlow::Next()
{
    m_game.m_audioManager->PlayEffect(SoundId::Click);
    // The player leaves the first level for the second.
    if (m_game.levelNo == 2)
    {
        m_game.m_analyticsManager->TrackEvent("6");
    }
    ResetGame();
}

} // namespace tessera
