/*
 * Each frame colours the buy images by whether the player's gold reaches the item price, and a
 * press without enough gold shows a message for a limited time. OnBuyPressed has to run before the
 * purchase, since gold already spent could make a paid press look refused.
 */
#include "Scripts/ShopPanel.h"

#include "Scripts/GameManager.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

namespace tessera
{

bool ShopPanel::CanAfford()
{
    // The game controller is looked up until it is found, then kept; without one nothing is
    // affordable.
    if (!m_gameManager)
    {
        if (GameManager* game = GetScene().FindObjectOfType<GameManager>())
        {
            m_gameManager = Ref<GameManager>(*game);
        }
    }
    return m_gameManager && static_cast<float>(m_gameManager->TotalGold()) >= GameManager::kItemPrice;
}

void ShopPanel::Update()
{
    if (notEnoughGoldMessage && !m_messageCoroutine.IsRunning())
    {
        notEnoughGoldMessage->SetActive(false); // also when the shop was closed while the message showed
    }
    Color colour = CanAfford() ? buyColor : dimmedColor;
    for (Ref<Image>& image : buyImages)
    {
        if (image)
        {
            image->color = colour;
        }
    }
}

void ShopPanel::OnBuyPressed()
{
    if (CanAfford() || !notEnoughGoldMessage)
    {
        return;
    }
    notEnoughGoldMessage->SetActive(true);
    // Pressing again restarts the wait, so the message stays its full time after the last press.
    StopCoroutine(m_messageCoroutine);
    m_messageCoroutine = StartCoroutine(HideMessage());
}

Routine ShopPanel::HideMessage()
{
    co_await WaitForSecondsRealtime(kMessageSeconds);
    if (notEnoughGoldMessage)
    {
        notEnoughGoldMessage->SetActive(false);
    }
}

} // namespace tessera
