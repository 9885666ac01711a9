#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

#include <vector>

namespace tessera
{

class GameManager;
class Image;

// The shop's look while it is open: every "Buy" is dimmed while the player has too little gold, and pressing a
// dimmed one says so for a moment. The purchase itself stays the game controller's.
class ShopPanel final : public Component
{
public:
    static constexpr float kMessageSeconds = 1.6f;

    std::vector<Ref<Image>> buyImages;
    Color buyColor;
    Color dimmedColor;
    Ref<Node> notEnoughGoldMessage;

    void Update() override;
    // Called by each "Buy" before the game controller's purchase.
    void OnBuyPressed();

private:
    bool CanAfford();
    Routine HideMessage();

    Ref<GameManager> m_gameManager;
    RoutineHandle m_messageCoroutine;
};

} // namespace tessera
