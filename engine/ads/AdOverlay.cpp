/*
 * Switches an ad panel through its stages: Open, ShowRemaining as time passes, AllowClose, then
 * Hide. It keeps no time itself, so the caller drives that order; unset widgets are skipped.
 */
#include "engine/ads/AdOverlay.h"

#include "engine/Node.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace tessera::ads
{

void AdOverlay::Open(const AdInfo& info, float seconds)
{
    if (headline)
    {
        headline->text = info.creative;
    }
    if (closeButton)
    {
        closeButton->GetNode().SetActive(false);
    }
    if (countdown)
    {
        countdown->GetNode().SetActive(true);
    }
    ShowRemaining(seconds);
    if (panel)
    {
        panel->SetActive(true);
    }
}

void AdOverlay::ShowRemaining(float seconds)
{
    if (countdown)
    {
        // Rounds up, so 2.3 shows 3; the small offset keeps 3.00005 from showing 4, and negative
        // time shows 0.
        countdown->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, seconds) - 1e-4f)));
    }
}

void AdOverlay::AllowClose()
{
    if (countdown)
    {
        countdown->GetNode().SetActive(false);
    }
    if (closeButton)
    {
        closeButton->GetNode().SetActive(true);
    }
}

void AdOverlay::Hide()
{
    if (panel)
    {
        panel->SetActive(false);
    }
}

bool AdOverlay::IsOpen() const
{
    return panel && panel->ActiveSelf();
}

} // namespace tessera::ads
