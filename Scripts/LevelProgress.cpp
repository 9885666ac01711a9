#include "Scripts/LevelProgress.h"

#include "Scripts/Numbers.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <algorithm>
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
    win = false;
    m_targetValue = 0;
    StopFill();
    ShowValue(0);
    m_widgets.sliderValueText->text = NumberText(m_value);
    m_maxValue = maxValue;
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
    m_value = value;
    m_widgets.slider->value = value;
}

bool LevelProgress::Credit(float amount)
{
    StopFill();
    m_targetValue = std::min(m_value + amount, m_maxValue);
    return m_targetValue == m_maxValue;
}

void LevelProgress::FillToTarget()
{
    smoothIncreaseCoroutine = m_host.StartCoroutine(SmoothIncreaseSlider(m_targetValue));
}

Routine LevelProgress::SmoothIncreaseSlider(float targetValue)
{
    const float& seconds = m_widgets.sliderIncreaseTime;
    float timer = 0;
    float start = m_value;
    while (timer < seconds)
    {
        timer += m_host.GetScene().GetTime().deltaTime;
        float t = Clamp01(timer / seconds);
        ShowValue(start + t * (targetValue - start));
        m_widgets.sliderValueText->text = std::to_string(TruncatedToInt(m_value));
        co_await WaitForFrame();
    }
    ShowValue(targetValue);
    if (m_value == m_maxValue && LatchWin())
    {
        m_onWon();
    }
    smoothIncreaseCoroutine = RoutineHandle();
}

bool LevelProgress::LatchWin()
{
    if (win)
    {
        return false;
    }
    win = true;
    return true;
}

} // namespace tessera
