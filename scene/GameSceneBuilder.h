#pragma once

#include "engine/Math.h"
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
// Where the client draws the tip of the guide hand's finger in its image: (0, 0) bottom-left, (1, 1) top-right.
inline constexpr Vec2 kGuideHandFingertip{0.49f, 0.945f};
} // namespace icons

} // namespace tessera
