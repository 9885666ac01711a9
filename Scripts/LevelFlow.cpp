/*
 * Runs a level from its banner to its result and round again. SetUpLevel readies progress, items,
 * locks and counts and shows the banner, whose callback is StartGame, which deals the stacks.
 * InvokeWinGame and Retry show a panel and pause by setting the scene's time scale to 0. Next goes
 * through ResetGame, which clears the board and ends in SetUpLevel. Neither ResetGame nor
 * SetUpLevel restores the time scale; StartGame does, once the banner has gone.
 */
#include "Scripts/LevelFlow.h"

#include "Scripts/AdsManager.h"
#include "Scripts/AlreadyTilesSpawner.h"
#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
#include "Scripts/Difficulty.h"
#include "Scripts/GameEvents.h"
#include "Scripts/ItemActions.h"
#include "Scripts/LevelProgress.h"
#include "Scripts/Numbers.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/Settings.h"
#include "Scripts/TargetInfoPanel.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "Scripts/TipsManager.h"
#include "Scripts/Wallet.h"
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

// Levels 2 to 10 map to "8" to "16" (level 4 gives "10"), and levels 20 and 30 carry on with "17"
// and "18". No level maps to "6" here, since Next tracks that one.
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
    SetBgColor();
    // The target has to be set before the banner is shown, because MaxValue below reads it back
    // from the progress.
    m_jobs.progress.Begin(static_cast<float>(m_level.difficulty.Target(m_level.levelNo)));
    m_widgets.levelText->text = "Level " + std::to_string(m_level.levelNo);
    m_jobs.items.PrepareLevel();
    m_jobs.settings.LoadSettingsValues();
    m_services.planes->LockCellsByLevel(m_level.levelNo);
    m_jobs.wallet.ShowCounts();
    m_widgets.targetInfoPanel->GetComponent<TargetInfoPanel>()->ShowTargetInfo(
        NumberText(m_jobs.progress.MaxValue()), Bound(m_host, [this](Component&) { StartGame(); }));
}

void LevelFlow::SetBgColor()
{
    int count = static_cast<int>(m_level.bgColors.size());
    // The colour changes every five levels and the list repeats: with 3 colours, levels 1 to 5
    // take index 0, level 6 takes index 1, and level 16 is back at (15 / 5) % 3 = 0. The list must
    // not be empty, as its size is the divisor.
    m_level.bgMat->color = m_level.bgColors[static_cast<std::size_t>(((m_level.levelNo - 1) / 5) % count)];
}

void LevelFlow::StartGame()
{
    m_services.audio->PlayEffect(SoundId::Click);
    // Settings opened over the banner keep the game paused; closing them resumes it.
    if (!m_widgets.settingsPanel->ActiveSelf())
    {
        ResumeGame();
    }
    m_jobs.items.StartLevel();
    Scene& scene = m_host.GetScene();
    auto* preplaced = scene.FindObjectOfType<AlreadyTilesSpawner>();
    auto* tray = scene.FindObjectOfType<TilesHolderSpawner>();
    if (m_level.levelNo == 1)
    {
        preplaced->SpawnFirstTiles();
        tray->SpawnFirstTiles();
        m_widgets.guidePanel->SetActive(true);
    }
    else
    {
        // The handle is kept so that ResetGame can stop the routine part-way. Level 1 places its
        // tiles without a routine and leaves the handle as it was.
        m_preplacedCoroutine = preplaced->StartCoroutine(preplaced->CorotineSpawnTiles());
        tray->TryToSpawnTileHolders();
    }
    m_services.tips->StartTimer();
}

void LevelFlow::ResetGame()
{
    Scene& scene = m_host.GetScene();
    m_jobs.items.EndForReset();
    if (auto* preplaced = scene.FindObjectOfType<AlreadyTilesSpawner>())
    {
        // Stopped before the cells are cleared below, or the routine could go on placing stacks on
        // the emptied board.
        preplaced->StopCoroutine(m_preplacedCoroutine);
    }
    m_services.checker->ResetChecker();
    if (auto* tray = scene.FindObjectOfType<TilesHolderSpawner>())
    {
        tray->ResetSpawner();
    }
    m_services.tips->ResetTips();
    // The cells go first: their Reset calls Hold(nullptr), which also clears the groundTile of the
    // stack let go. When the pool's stacks are reset next, no cell holds one.
    m_services.planes->ResetPanels();
    for (TilesHolder* holder : m_widgets.holdersPool->GetComponentsInChildren<TilesHolder>())
    {
        holder->ResetTilesHolder();
    }
    m_widgets.retryPanel->SetActive(false);
    m_widgets.winPanel->SetActive(false);
    SetUpLevel();
}

void LevelFlow::Home()
{
    m_host.GetScene().GetServices().store->DeleteAll();
    m_host.GetScene().LoadFirstScene();
}

void LevelFlow::PauseGame()
{
    // A time scale of 0 halts whatever adds up deltaTime, such as the progress fill.
    m_host.GetScene().GetTime().timeScale = 0;
    m_level.isGamePaused = true;
}

void LevelFlow::ResumeGame()
{
    m_host.GetScene().GetTime().timeScale = 1;
    m_level.isGamePaused = false;
}

void LevelFlow::InvokeWinGame()
{
    Log::Write("Win");
    m_services.audio->PlayEffect(SoundId::Win);
    m_widgets.rewardText->text = "x" + NumberText(m_jobs.progress.Value());
    m_widgets.rewardPanel->SetActive(true);
    m_services.events->panelOpened.Raise({m_widgets.rewardPanel});
    if (std::string event = WinEventName(m_level.levelNo); !event.empty())
    {
        m_services.analytics->TrackEvent(event);
    }
    // The first level, the tutorial, shows no interstitial.
    if (m_level.levelNo != 1)
    {
        m_services.ads->ShowInterstitialAd();
    }
    if (m_services.tips)
    {
        m_services.tips->StopTimer();
    }
    PauseGame();
}

void LevelFlow::Retry()
{
    if (m_jobs.progress.IsWon())
    {
        return;
    }
    m_services.ads->ShowInterstitialAd();
    InvokeRetryGame();
}

void LevelFlow::InvokeRetryGame()
{
    Log::Write("Retry");
    m_services.audio->PlayEffect(SoundId::Retry);
    m_widgets.retryPanel->SetActive(true);
    m_services.events->panelOpened.Raise({m_widgets.retryPanel});
    // SetUpdate(true) runs the tween on unscaled time; without it the panel would stop growing at
    // once, as PauseGame sets the time scale to 0.
    m_host.GetScene().Tweens().Scale(*m_widgets.retryPanel, {1, 1, 1}, 0.5f).SetUpdate(true);
    PauseGame();
}

// Does not raise the level number: levelNo refers to the controller's own int and must already
// hold the new level, because both the test below and SetUpLevel read it.
void LevelFlow::Next()
{
    m_services.audio->PlayEffect(SoundId::Click);
    // The player leaves the first level for the second.
    if (m_level.levelNo == 2)
    {
        m_services.analytics->TrackEvent("6");
    }
    ResetGame();
}

} // namespace tessera
