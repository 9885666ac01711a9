#pragma once

#include "scene/GameData.h"

namespace tessera
{

class Scene;

// Builds every node, template, control and panel of the game scene from the designer's data.
void BuildGameScene(Scene& scene, const GameData& data);

// Names of the icons the client draws for image controls.
namespace icons
{
inline constexpr const char* kLock = "Lock";
inline constexpr const char* kVideo = "VideoBadge";
inline constexpr const char* kShare = "ShareBadge";
inline constexpr const char* kCoin = "Coin";
inline constexpr const char* kGuideHand = "GuideHand";
inline constexpr const char* kRemove = "ItemRemove";
inline constexpr const char* kExchange = "ItemExchange";
inline constexpr const char* kRespawn = "ItemRespawn";
inline constexpr const char* kGear = "Gear";
inline constexpr const char* kStar = "Star";
inline constexpr const char* kTrophy = "Trophy";
inline constexpr const char* kPlay = "Play";
inline constexpr const char* kClose = "Close";
} // namespace icons

} // namespace tessera
