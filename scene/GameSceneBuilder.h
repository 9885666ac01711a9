#pragma once

#include "engine/Object.h"
#include "scene/GameData.h"
#include "scene/SoundBank.h"

namespace tessera
{

class AdsManager;
class AnalyticsManager;
class AudioManager;
class GameEvents;
class Scene;

namespace ads
{
class AdSdk;
} // namespace ads

// What the platform the game runs on can do, where the scene shows it.
struct PlatformFeatures
{
    // A platform without vibration shows no vibration switch.
    bool vibration = true;
};

// The sound, the advertisements and the analytics of one host: built once in its scene, where they outlive every
// scene load, and handed to the components that use them at every build.
struct ServiceComponents
{
    Ref<AudioManager> audio;
    Ref<AdsManager> ads;
    Ref<AnalyticsManager> analytics;
    Ref<ads::AdSdk> sdk;
};

// Builds them in one batch, so that each is wired before it wakes, the sound player with `sounds`. A sound without
// its clip stops this with an error naming the sound.
ServiceComponents BuildServiceComponents(Scene& scene, SoundClips sounds);

// Builds every node, template, control and panel of the game scene from the designer's data; the game tells its
// moments to `events`.
void BuildGameScene(Scene& scene, const GameData& data, const ServiceComponents& services, GameEvents& events,
                    const PlatformFeatures& platform = {});

} // namespace tessera
