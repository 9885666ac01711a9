/*
 * Shows a level's target text, holds it, slides the panel to kSlideToY and then hides it and runs
 * the caller's action. The hold and the slide both run on unscaled time, so a paused game does not
 * stall them.
 */
#include "Scripts/TargetInfoPanel.h"

#include "engine/Bound.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Ui.h"

namespace tessera
{

void TargetInfoPanel::ShowTargetInfo(const std::string& infoText, std::function<void()> action)
{
    targetInfoText->text = infoText;
    GetNode().SetActive(true);
    if (m_coroutine)
    {
        StopCoroutine(m_coroutine);
    }
    // A new banner also cancels the slide of an earlier one, so each level set-up starts its level once.
    GetScene().Tweens().Kill(*targetInfoPanel);
    // A cancelled slide leaves the panel part of the way along. It goes back first, because the
    // coroutine records the current place as the rest position and would otherwise keep the wrong
    // one.
    if (m_restPosition)
    {
        targetInfoPanel->SetLocalPosition(*m_restPosition);
    }
    m_coroutine = StartCoroutine(CoroutineShowTargetInfo(std::move(action)));
}

Routine TargetInfoPanel::CoroutineShowTargetInfo(std::function<void()> action)
{
    Vec3 p = targetInfoPanel->LocalPosition();
    m_restPosition = p;
    Vec3 goal{p.x, kSlideToY, p.z};
    co_await WaitForSecondsRealtime(kHoldSeconds);
    GetScene()
        .Tweens()
        .LocalMove(*targetInfoPanel, goal, kSlideSeconds)
        .SetEase(Ease::OutSine)
        .SetUpdate(true)
        .OnComplete(Bound(*this,
                          [p, action](TargetInfoPanel& self)
                          {
                              // The banner is hidden and back in place before the action runs, so
                              // the action may show a new one.
                              self.GetNode().SetActive(false);
                              self.targetInfoPanel->SetLocalPosition(p);
                              if (action)
                              {
                                  action();
                              }
                          }));
}

} // namespace tessera
