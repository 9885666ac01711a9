#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <functional>
#include <optional>
#include <string>

namespace tessera
{

class Text;

// The level-target banner: holds the target for half a second of real time, slides away, then starts the level.
class TargetInfoPanel final : public Component
{
public:
    static constexpr float kHoldSeconds = 0.5f;
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr float kSlideToY = 570.0f;

    Ref<Node> targetInfoPanel;
    Ref<Text> targetInfoText;
    RoutineHandle m_coroutine;

    void ShowTargetInfo(const std::string& infoText, std::function<void()> action = {});

private:
    Routine CoroutineShowTargetInfo(std::function<void()> action);
    std::optional<Vec3> m_restPosition;
};

} // namespace tessera
