#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace tessera
{

// One entry of the board layout: where its cell stands.
struct ChildPositionData
{
    Vec3 worldPosition;
};

// The board layout, one entry per cell in cell-index order.
class ObjectPositionData final : public Component
{
public:
    std::vector<ChildPositionData> childrenPositions;
};

} // namespace tessera
