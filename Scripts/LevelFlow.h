#pragma once

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Routine.h"

#include <vector>

namespace tessera
{

class AdsManager;
class AnalyticsManager;
class AudioManager;
class Component;
class Difficulty;
class GameEvents;
class ItemActions;
class LevelProgress;
class Node;
class PlaneManager;
class Settings;
class Text;
class TilesHolderChecker;
class TipsManager;
class Wallet;

// The life of a level: the set-up with its target banner, the start when the banner has gone, the reset that
// begins the next attempt, pausing, the win and the loss with what each shows and reports, and Next.
class LevelFlow
{
public:
    // The controller's other jobs the flow sets up and resets.
    struct Jobs
    {
        LevelProgress& progress;
        Wallet& wallet;
        Settings& settings;
        ItemActions& items;
    };

    // The controller's level: its number, whether it is paused, its target and its background.
    struct Level
    {
        int& levelNo;
        bool& isGamePaused;
        const Difficulty& difficulty;
        const std::vector<Color>& bgColors;
        const MaterialRef& bgMat;
    };

    // The services and components the flow uses: handles the controller's fields hold, read at each use.
    struct Services
    {
        const Ref<AudioManager>& audio;
        const Ref<AnalyticsManager>& analytics;
        const Ref<AdsManager>& ads;
        const Ref<TipsManager>& tips;
        const Ref<PlaneManager>& planes;
        const Ref<TilesHolderChecker>& checker;
        GameEvents* const& events;
    };

    // The level's label and banner, the panels the flow opens and closes, and the pool of the board's stacks.
    struct Widgets
    {
        const Ref<Text>& levelText;
        const Ref<Node>& targetInfoPanel;
        const Ref<Node>& settingsPanel;
        const Ref<Node>& guidePanel;
        const Ref<Node>& retryPanel;
        const Ref<Node>& winPanel;
        const Ref<Text>& rewardText;
        const Ref<Node>& rewardPanel;
        const Ref<Node>& holdersPool;
    };

    // `host` runs the opening's routine and the panels' tweens; its scene holds the time and the store.
    LevelFlow(Component& host, Jobs jobs, Level level, Services services, Widgets widgets)
        : m_host(host), m_jobs(jobs), m_level(level), m_services(services), m_widgets(widgets)
    {
    }

    void SetUpLevel();
    void StartGame();
    void ResetGame();
    void Home();
    void PauseGame();
    void ResumeGame();
    void InvokeWinGame();
    // A loss, unless the level has been won.
    void Retry();
    void Next();

private:
    void SetBgColor();
    void InvokeRetryGame();

    Component& m_host;
    Jobs m_jobs;
    Level m_level;
    Services m_services;
    Widgets m_widgets;
    // The opening stacks placed one per frame, stopped by a reset that comes before they all stand.
    RoutineHandle m_preplacedCoroutine;
};

} // namespace tessera
