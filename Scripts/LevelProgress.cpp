/*
 * Keeps the level's progress in a model and lets a coroutine move the shown value towards the
 * model's target. Credit stops a running fill and sets the new target but starts nothing, so
 * FillToTarget has to follow it. When a fill ends, the model's ArriveAt decides whether the win
 * callback runs.
 */
#include "Scripts/LevelProgress.h"

#include "Scripts/Numbers.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <string>
#include <utility>

namespace tessera
{

LevelProgress::LevelProgress(Component& host, Widgets widgets, std::function<void()> onWon)
    : m_host(host), m_widgets(widgets), m_onWon(std::move(onWon))
{
}

void LevelProgress::Begin(float maxValue)
{
    // A fill left over from the last level would write its values over the new level's 0.
    StopFill();
    m_model.Begin(maxValue);
    ShowValue(0);
    m_widgets.sliderValueText->text = NumberText(m_model.Value());
    m_widgets.slider->maxValue = maxValue;
    m_widgets.maxValueText->text = NumberText(maxValue);
}

void LevelProgress::StopFill()
{
    // The handle is kept: stopping a finished or stopped routine again does nothing.
    if (smoothIncreaseCoroutine)
    {
        m_host.StopCoroutine(smoothIncreaseCoroutine);
    }
}

void LevelProgress::ShowValue(float value)
{
    m_model.Show(value);
    m_widgets.slider->value = value;
}

bool LevelProgress::Credit(float amount)
{
    StopFill();
    return m_model.Credit(amount);
}

void LevelProgress::FillToTarget()
{
    smoothIncreaseCoroutine = m_host.StartCoroutine(SmoothIncreaseSlider(m_model.TargetValue()));
}

Routine LevelProgress::SmoothIncreaseSlider(float targetValue)
{
    const float& seconds = m_widgets.sliderIncreaseTime;
    float timer = 0;
    float start = m_model.Value();
    while (timer < seconds)
    {
        timer += m_host.GetScene().GetTime().deltaTime;
        // Filling from 10 to 30 in 0.5 seconds, a timer of 0.25 gives t = 0.5 and shows 20. The
        // clamp keeps the last frame from overshooting the target.
        float t = Clamp01(timer / seconds);
        ShowValue(start + t * (targetValue - start));
        m_widgets.sliderValueText->text = std::to_string(TruncatedToInt(m_model.Value()));
        co_await WaitForFrame();
    }
    // Set exactly, since the interpolation can miss the target by a rounding error.
    m_widgets.slider->value = targetValue;
    if (m_model.ArriveAt(targetValue))
    {
        m_onWon();
    }
    smoothIncreaseCoroutine = RoutineHandle();
}

bool LevelProgress::LatchWin()
{
    return m_model.LatchWin();
}

} // namespace tessera
