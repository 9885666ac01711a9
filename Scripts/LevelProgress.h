#pragma once

#include "Scripts/ProgressModel.h"
#include "engine/Object.h"
#include "engine/Routine.h"

#include <functional>

namespace tessera
{

class Component;
class Slider;
class Text;

// The level's progress towards its target: the game reads it here (the colour generation, the loss test, the
// reward), and the progress bar and its two labels only show it. A credit sets a new target at once and the
// shown value fills towards it; the level is won when the value arrives at the maximum.
class LevelProgress
{
public:
    struct Widgets
    {
        const Ref<Slider>& slider;
        const Ref<Text>& sliderValueText;
        const Ref<Text>& maxValueText;
        // Seconds of scaled time one fill takes.
        const float& sliderIncreaseTime;
    };

    // `host` runs the fill; `onWon` is the win, run once per level by the latch.
    LevelProgress(Component& host, Widgets widgets, std::function<void()> onWon);

    // The level set-up: 0 of `maxValue`, no fill running, not won.
    void Begin(float maxValue);
    // Aims at the shown value plus `amount`, no higher than the maximum, stopping a running fill: what an
    // earlier credit has not shown yet is dropped. True when the new target is the maximum.
    bool Credit(float amount);
    // The shown value moves linearly to the target.
    void FillToTarget();
    // Latches the win; true only for the first call of a level.
    bool LatchWin();

    float Value() const { return m_model.Value(); }
    float MaxValue() const { return m_model.MaxValue(); }
    float TargetValue() const { return m_model.TargetValue(); }
    bool IsGoingToWin() const { return m_model.IsGoingToWin(); }
    bool IsWon() const { return m_model.IsWon(); }

private:
    Routine SmoothIncreaseSlider(float targetValue);
    void StopFill();
    void ShowValue(float value);

    Component& m_host;
    Widgets m_widgets;
    std::function<void()> m_onWon;
    ProgressModel m_model;
    RoutineHandle smoothIncreaseCoroutine;
};

} // namespace tessera
