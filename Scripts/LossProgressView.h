#pragma once

#include "engine/Component.h"

namespace tessera
{

class GameManager;
class Slider;
class Text;

// On the card of a lost level: how close the player came to the target, as a bar and in figures.
class LossProgressView final : public Component
{
public:
    Ref<Text> progressText;
    Ref<Slider> progressBar;

    void Update() override;

private:
    Ref<GameManager> m_gameManager;
};

} // namespace tessera
