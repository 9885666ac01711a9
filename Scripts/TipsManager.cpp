/*
 * Runs the cycle of idle tips and the two short banners. StartTimer begins a countdown that ends
 * in DisplayTip; HideTip later removes the tip and starts the next countdown. Banners go through
 * ShowFor, which hides the tips first, and Update hides them whenever another bubble is up.
 */
#include "Scripts/TipsManager.h"

#include "Scripts/GameEvents.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TilesHolder.h"
#include "engine/Node.h"

#include <algorithm>

namespace tessera
{

void TipsManager::Start()
{
    m_planeManager = GetScene().FindObjectOfType<PlaneManager>();
}

// A bubble the game raises while a tip is up (the remove pick's hint, say) takes the tip's place.
void TipsManager::Update()
{
    if (AnotherBubbleShows())
    {
        HideTips();
    }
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
    // A tip that is blocked keeps its turn: m_nextTip stays as it is and a full countdown runs
    // again.
    if (AnotherBubbleShows())
    {
        StartTimer();
        return;
    }
    std::size_t n = tips.size();
    // The last tip is left out while no cell is locked. With four tips that leaves indices 0 to 2,
    // and a single tip leaves none, which ends the cycle until StartTimer is called again.
    if (!m_planeManager || m_planeManager->LockedPlanes().empty())
    {
        n = n > 0 ? n - 1 : 0;
    }
    if (n == 0)
    {
        return;
    }
    if (m_nextTip >= n)
    {
        m_nextTip = 0;
    }
    Ref<Node> tip = tips[m_nextTip++];
    tip->SetActive(true);
    StartCoroutine(HideTip(tip));
}

// The tips themselves are not tested here, or Update would hide each tip as soon as it appeared.
bool TipsManager::AnotherBubbleShows() const
{
    const auto shows = [](const Ref<Node>& bubble) { return bubble && bubble->ActiveInHierarchy(); };
    return shows(m_comboImage) || shows(m_oneEmptyTileTip) ||
           std::any_of(otherBubbles.begin(), otherBubbles.end(), shows);
}

void TipsManager::HideTips()
{
    for (auto& tip : tips)
    {
        tip->SetActive(false);
    }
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
    // The handles are cleared because their coroutines are gone; StopTimer and ShowFor would
    // otherwise try to stop them again.
    m_countdownCoroutine.Clear();
    m_comboImageCoroutine.Clear();
    m_oneEmptyTileTipCoroutine.Clear();
    m_nextTip = 0;
    HideTips();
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
    // What just happened in play matters more than a lesson: the banner takes the tip's place at once.
    HideTips();
    overlay->SetActive(true);
    // The earlier hide must be stopped, or it would cut the new showing short: a second combo 0.6
    // seconds after the first would vanish after 0.4 seconds instead of 1.
    if (handle)
    {
        StopCoroutine(handle);
    }
    handle = StartCoroutine(HideAfter(overlay, seconds));
}

void TipsManager::ShowComboImage(int comboNum)
{
    ShowFor(m_comboImage, m_comboImageCoroutine, 1.0f);
    if (m_events != nullptr)
    {
        m_events->comboShown.Raise({m_comboImage, TilesHolder::ComboMultiplier(comboNum)});
    }
}

void TipsManager::ShowOneEmptyTileTip()
{
    ShowFor(m_oneEmptyTileTip, m_oneEmptyTileTipCoroutine, 3.0f);
}

} // namespace tessera
