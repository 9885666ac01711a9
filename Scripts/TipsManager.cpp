#include "Scripts/TipsManager.h"

#include "Scripts/PlaneManager.h"
#include "engine/Node.h"

namespace tessera
{

void TipsManager::Start()
{
    m_planeManager = GetScene().FindObjectOfType<PlaneManager>();
}

void TipsManager::StartTimer()
{
    StopTimer();
    m_countdownCoroutine = StartCoroutine(Countdown());
}

void TipsManager::StopTimer()
{
    if (m_countdownCoroutine)
    {
        StopCoroutine(m_countdownCoroutine);
    }
}

Routine TipsManager::Countdown()
{
    float timer = 0;
    while (timer < countdownDuration)
    {
        timer += GetScene().GetTime().deltaTime;
        co_await WaitForFrame();
    }
    DisplayTip();
}

void TipsManager::DisplayTip()
{
    int n = static_cast<int>(tips.size());
    if (!m_planeManager || m_planeManager->LockedPlanes().empty())
    {
        n -= 1;
    }
    if (n <= 0)
    {
        return;
    }
    Ref<Node> tip = tips[static_cast<std::size_t>(GetScene().GetRandom().Range(0, n))];
    tip->SetActive(true);
    StartCoroutine(HideTip(tip));
}

Routine TipsManager::HideTip(Ref<Node> tip)
{
    co_await WaitForSeconds(tipDisplayDuration);
    if (tip)
    {
        tip->SetActive(false);
    }
    StartTimer();
}

void TipsManager::ResetTips()
{
    StopAllCoroutines();
    m_countdownCoroutine.Clear();
    m_comboImageCoroutine.Clear();
    m_oneEmptyTileTipCoroutine.Clear();
    for (auto& tip : tips)
    {
        tip->SetActive(false);
    }
    m_comboImage->SetActive(false);
    m_oneEmptyTileTip->SetActive(false);
}

Routine TipsManager::HideAfter(Ref<Node> overlay, float seconds)
{
    co_await WaitForSeconds(seconds);
    if (overlay)
    {
        overlay->SetActive(false);
    }
}

void TipsManager::ShowFor(Ref<Node>& overlay, RoutineHandle& handle, float seconds)
{
    overlay->SetActive(true);
    if (handle)
    {
        StopCoroutine(handle);
    }
    handle = StartCoroutine(HideAfter(overlay, seconds));
}

void TipsManager::ShowComboImage(int /*comboNum*/)
{
    ShowFor(m_comboImage, m_comboImageCoroutine, 1.0f);
}

void TipsManager::ShowOneEmptyTileTip()
{
    ShowFor(m_oneEmptyTileTip, m_oneEmptyTileTipCoroutine, 3.0f);
}

} // namespace tessera
