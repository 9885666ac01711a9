#pragma once

#include "engine/Component.h"

#include <functional>

namespace tessera
{

class AudioManager;
class TilesHolder;

// One coloured tile of a stack.
class Tile final : public Component
{
public:
    int colorId = 0;
    Ref<AudioManager> m_audioManager;

    void ChangeParent(TilesHolder& tilesHolder);
    void ResetTile();
    // How long a tile that has joined a stack turns.
    static constexpr float kTurnSeconds = 0.5f;

    // Jumps into its place on the stack it has just joined, turning once.
    void GotoTarget(TilesHolder& tilesHolder);
    // Shrinks away and ends its life; the action runs afterwards.
    void PlayDestroyAnim(std::function<void()> action = {});
};

} // namespace tessera
