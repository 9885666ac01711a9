#pragma once

#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
#include "Scripts/GameEvents.h"
#include "Scripts/ItemActions.h"
#include "Scripts/LevelProgress.h"
#include "Scripts/TipsManager.h"
#include "Scripts/Wallet.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/Ui.h"

#include <functional>
#include <string>

namespace tessera::testing
{

// The component a job runs its routines and listeners on, standing in for the controller.
class JobHost final : public Component
{
};

// A scene with only what the controller's jobs share: a store, the events, a host, the progress, the sound
// player, the analytics, a wallet with its labels and buttons, and a rewarded advertisement the test grants or
// refuses. A job under test is built on these with whatever widgets of its own it drives.
struct JobFixture
{
    MemoryStore store;
    Scene scene{Services{.store = &store}};
    HeadlessDriver driver{scene};
    GameEvents events;
    GameEvents* eventsHandle = &events;
    JobHost& host = scene.CreateNode("Controller").AddComponent<JobHost>();

    template <typename T> Ref<T> Widget(const std::string& name) { return &scene.CreateNode(name).AddComponent<T>(); }

    Ref<Text> goldText = Widget<Text>("Gold");
    Ref<Text> removeText = Widget<Text>("RemoveCount");
    Ref<Button> removeButton = Widget<Button>("Remove");
    Ref<Text> exchangeText = Widget<Text>("ExchangeCount");
    Ref<Button> exchangeButton = Widget<Button>("Exchange");
    Ref<Text> respawnText = Widget<Text>("RespawnCount");
    Ref<Button> respawnButton = Widget<Button>("Respawn");
    Wallet wallet{host,
                  goldText,
                  eventsHandle,
                  {removeText, removeButton},
                  {exchangeText, exchangeButton},
                  {respawnText, respawnButton}};
    Ref<Slider> slider = Widget<Slider>("Slider");
    Ref<Text> valueText = Widget<Text>("Value");
    Ref<Text> maxText = Widget<Text>("Max");
    float fillTime = 0.1f;
    LevelProgress progress{host, {slider, valueText, maxText, fillTime}, [] {}};
    Ref<AudioManager> audio = Widget<AudioManager>("Audio");
    Ref<AnalyticsManager> analytics = Widget<AnalyticsManager>("Analytics");
    bool grantAds = true;
    int adsShown = 0;

    JobFixture() { audio->audioSource = Widget<AudioSource>("Speaker"); }

    // A level of `target` with `value` of it reached and shown.
    void Reach(float value, float target)
    {
        progress.Begin(target);
        progress.Credit(value);
        progress.FillToTarget();
        driver.RunSeconds(fillTime * 2);
    }

    // The controller's door to the rewarded advertisement, as a job is handed it.
    std::function<void(std::function<void()>)> ShowRewardedAd()
    {
        return [this](const std::function<void()>& action)
        {
            ++adsShown;
            if (grantAds)
            {
                action();
            }
        };
    }
};

// The items on the shared scene, with an empty board and no board services: what a press costs needs none.
struct ItemsJobFixture : JobFixture
{
    Ref<TipsManager> tips = Widget<TipsManager>("Tips");
    Ref<PlaneManager> planes;
    Ref<TilesHolderChecker> checker;
    Ref<Node> removeTip = &scene.CreateNode("RemoveTip");
    Ref<Node> holdersPool = &scene.CreateNode("HoldersPool");
    ItemActions items{host,
                      wallet,
                      {audio, analytics, tips, planes, checker},
                      {removeButton, exchangeButton, respawnButton, removeTip, holdersPool},
                      ShowRewardedAd()};
};

} // namespace tessera::testing
