#pragma once

#include "scene/GameData.h"

namespace tessera
{

class GameEvents;
class Scene;

// What the platform the game runs on can do, where the scene shows it.
struct PlatformFeatures
{
    // A platform without vibration shows no vibration switch.
    bool vibration = true;
};

// Builds every node, template, control and panel of the game scene from the designer's data; the game tells its
// moments to `events`.
void BuildGameScene(Scene& scene, const GameData& data, GameEvents& events, const PlatformFeatures& platform = {});

} // namespace tessera
