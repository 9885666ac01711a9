#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <string>
#include <vector>

namespace tessera
{

// One entry of the board layout; only the world position is read by the game.
struct ChildPositionData
{
    std::string objectName;
    Vec3 localPosition;
    Vec3 worldPosition;
};

// The board layout, one entry per cell in cell-index order.
class ObjectPositionData final : public Component
{
public:
    std::vector<ChildPositionData> childrenPositions;
};

} // namespace tessera
