#pragma once

#include "engine/Component.h"

#include <vector>

namespace tessera
{

class GameEvents;
class PlaneManager;

// Idle tips, the combo image and the one-free-cell warning. The tips are lessons, shown in their order and
// then again from the first, one bubble at a time.
class TipsManager final : public Component
{
public:
    std::vector<Ref<Node>> tips;
    float countdownDuration = 10.0f;
    float tipDisplayDuration = 3.0f;
    Ref<Node> m_oneEmptyTileTip;
    RoutineHandle m_oneEmptyTileTipCoroutine;
    RoutineHandle m_countdownCoroutine;
    Ref<Node> m_comboImage;
    RoutineHandle m_comboImageCoroutine;
    Ref<PlaneManager> m_planeManager;
    GameEvents* m_events = nullptr;
    // Bubbles that the game shows itself (the first level's guide, the remove pick's hint): a tip that comes
    // due while one of them is up waits for the next countdown.
    std::vector<Ref<Node>> otherBubbles;

    void Start() override;
    void Update() override;
    void StartTimer();
    void StopTimer();
    void ResetTips();
    void ShowComboImage(int comboNum);
    void ShowOneEmptyTileTip();

private:
    Routine Countdown();
    void DisplayTip();
    Routine HideTip(Ref<Node> tip);
    Routine HideAfter(Ref<Node> overlay, float seconds);
    void ShowFor(Ref<Node>& overlay, RoutineHandle& handle, float seconds);
    bool AnotherBubbleShows() const;
    void HideTips();

    // The lesson the next tip teaches.
    std::size_t m_nextTip = 0;
};

} // namespace tessera
