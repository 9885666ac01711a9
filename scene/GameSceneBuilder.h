#pragma once

#include "scene/GameData.h"

namespace tessera
{

class Scene;

// Builds every node, template, control and panel of the game scene from the designer's data.
void BuildGameScene(Scene& scene, const GameData& data);

} // namespace tessera
