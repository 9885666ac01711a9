/*
 * Moves one tile between stacks and ends its life, with tweens for the motion. A throw calls
 * ChangeParent and then GotoTarget, in that order, because the landing height is taken from a list
 * that must already hold this tile.
 */
#include "Scripts/Tile.h"

#include "Scripts/AudioManager.h"
#include "Scripts/SceneContract.h"
#include "Scripts/TilesHolder.h"
#include "engine/Bound.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace tessera
{

void Tile::ChangeParent(TilesHolder& tilesHolder)
{
    GetNode().SetParent(&tilesHolder.GetNode(), true);
    tilesHolder.tiles.emplace_back(this);
}

void Tile::ResetTile()
{
    Scene& scene = GetScene();
    // Running tweens are stopped first so that none goes on moving a node about to be destroyed.
    scene.Tweens().Kill(GetNode());
    GetNode().SetActive(false);
    scene.Destroy(GetNode());
}

void Tile::GotoTarget(TilesHolder& tilesHolder)
{
    TweenManager& tweens = GetScene().Tweens();
    // The tile is already counted, so as the third of its stack it lands at 2 * 0.25 = 0.5.
    float height = static_cast<float>(tilesHolder.tiles.size() - 1) * board::kTileSpacing;
    tweens.LocalJump(GetNode(), {0, height, 0}, 3.0f, 1, 0.2f);
    tweens.LocalRotate(GetNode(), {360, 0, 0}, kTurnSeconds);
    m_audioManager->PlayEffect(SoundId::Click);
}

void Tile::PlayDestroyAnim(std::function<void()> action)
{
    m_audioManager->PlayEffect(SoundId::TileDestroy);
    Tween shrink = GetScene().Tweens().Scale(GetNode(), {0, 0, 0}, 0.5f).OnComplete(Bound(*this, &Tile::ResetTile));
    // The caller's action runs even when the tile itself is gone: it belongs to the stack, not to the tile.
    if (action)
    {
        shrink.OnComplete(std::move(action));
    }
}

} // namespace tessera
