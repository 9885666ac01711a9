/*
 * Copies the level's progress into the bar and the text every frame, looking for the GameManager
 * until one is found.
 */
#include "Scripts/LossProgressView.h"

#include "Scripts/GameManager.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <string>

namespace tessera
{

void LossProgressView::Update()
{
    if (!m_gameManager)
    {
        if (GameManager* game = GetScene().FindObjectOfType<GameManager>())
        {
            m_gameManager = Ref<GameManager>(*game);
        }
    }
    if (!m_gameManager || !progressText || !progressBar)
    {
        return;
    }
    const LevelProgress& level = m_gameManager->GetProgress();
    progressBar->maxValue = level.MaxValue();
    progressBar->value = level.Value();
    // The casts cut off decimals, so 129.9 of 130 reads "129 of 130 reached" and not as a full
    // target.
    progressText->text = std::to_string(static_cast<int>(level.Value())) + " of " +
                         std::to_string(static_cast<int>(level.MaxValue())) + " reached";
}

} // namespace tessera
