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
    const Slider* level = m_gameManager ? m_gameManager->slider.Get() : nullptr;
    if (level == nullptr || !progressText || !progressBar)
    {
        return;
    }
    progressBar->minValue = level->minValue;
    progressBar->maxValue = level->maxValue;
    progressBar->value = level->value;
    progressText->text = std::to_string(static_cast<int>(level->value)) + " of " +
                         std::to_string(static_cast<int>(level->maxValue)) + " reached";
}

} // namespace tessera
