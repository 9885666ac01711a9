/*
 * Runs a stack of tiles from filling to retirement. StartSpawn or SpawnTilesWithData fills it;
 * once on a cell it can throw its top run to another stack, burst a long run for score, or be
 * removed, and an emptied stack ends in ResetTilesHolder, which parks it. The tiles list runs from
 * bottom to top, and m_colorId and m_topColorCount describe the run at its end, so they are
 * renewed when the list changes. m_isDestorying marks a stack that is on its way out and must get
 * no more tiles.
 */
#include "Scripts/TilesHolder.h"

#include "Scripts/AudioManager.h"
#include "Scripts/ColourDraw.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/SceneContract.h"
#include "Scripts/Tile.h"
#include "Scripts/TilesPoolManager.h"
#include "engine/Bound.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Ui.h"

#include <algorithm>

namespace tessera
{

void TilesHolder::Awake()
{
    m_gameManager = GetScene().FindObjectOfType<GameManager>();
    if (m_gameManager)
    {
        m_pool = m_gameManager->m_pool;
        m_holdersPool = m_gameManager->m_holdersPool;
        m_destroyPool = m_gameManager->m_destroyPool;
        collectionTarget = m_gameManager->collectTarget;
    }
}

void TilesHolder::StartSpawn(const std::vector<int>* eliminatedColors)
{
    // The game controller found in Awake is needed here: the level number and progress steer the
    // draw.
    const LevelProgress& progress = m_gameManager->GetProgress();
    ColourDraw::NewStack drawn =
        ColourDraw(m_gameManager->difficulty)
            .Draw(GetScene().GetRandom(), {m_gameManager->levelNo, progress.Value(), progress.MaxValue()},
                  eliminatedColors);
    totalTilesCount = drawn.totalTilesCount;
    for (const ColourRuns::Run& run : drawn.runs.Runs())
    {
        SpawnTiles(run.count, run.colorId);
    }
    RefreshTop();
    // A stack waiting in the tray stays disabled, so TakesTiles turns it down; dropping it on a
    // cell enables it.
    SetEnabled(false);
}

void TilesHolder::SpawnTiles(int tilesToSpawn, int colorId)
{
    if (tilesToSpawn < 1)
    {
        return;
    }
    // A colour of -1 asks for a random one, picked once so that the whole run shares it.
    if (colorId == -1)
    {
        colorId = GetScene().GetRandom().Range(0, static_cast<int>(tilesPrefabs.size()));
    }
    auto* pool = m_pool ? m_pool->GetComponent<TilesPoolManager>() : nullptr;
    for (int i = 0; i < tilesToSpawn; ++i)
    {
        Tile* tile = pool ? pool->GetTile(colorId) : nullptr;
        // The height follows the tiles already listed: the first stands at the stack's own
        // position, the fourth 3 * 0.25 = 0.75 above it.
        Vec3 position = GetNode().WorldPosition() + Vec3{0, board::kTileSpacing * static_cast<float>(tiles.size()), 0};
        // A pooled tile is used only while it is still a child of the pool; otherwise a new one is
        // made from the colour's prefab.
        if (tile && tile->GetNode().Parent() == m_pool.Get())
        {
            tile->GetNode().SetParent(&GetNode(), true);
            tile->GetNode().SetLocalEulerAngles({});
            tile->GetNode().SetWorldPosition(position);
            tile->GetNode().SetActive(true);
        }
        else
        {
            Node& node =
                GetScene().Instantiate(tilesPrefabs[static_cast<std::size_t>(colorId)], position, {}, &GetNode());
            tile = node.GetComponent<Tile>();
        }
        tiles.emplace_back(tile);
    }
}

void TilesHolder::SpawnTilesWithData(const SpawnData& data)
{
    for (const auto& [count, colour] : data)
    {
        SpawnTiles(count, colour);
    }
    RefreshTop();
    SetEnabled(false);
}

void TilesHolder::RefreshTop()
{
    // An empty stack has colour -1 and a top count of 0.
    m_colorId = tiles.empty() ? -1 : tiles.back()->colorId;
    m_topColorCount = CheckMatchedTileNum(m_colorId);
}

int TilesHolder::CheckMatchedTileNum(int colorId) const
{
    int count = 0;
    // Counts down from the top and stops at the first other colour: with 2, 5, 5 from the bottom,
    // colour 5 gives 2 and colour 2 gives 0.
    for (auto it = tiles.rbegin(); it != tiles.rend() && (*it)->colorId == colorId; ++it)
    {
        ++count;
    }
    return count;
}

void TilesHolder::ResetGround()
{
    // The cell lets go of this stack as it resets.
    if (auto* cell = groundTile ? groundTile->GetComponent<PlaneBase>() : nullptr)
    {
        cell->Reset();
    }
}

void TilesHolder::ResetTilesHolder()
{
    StopAllCoroutines();
    GetScene().Tweens().Kill(GetNode());
    ResetGround();
    isTilesMatched = false;
    m_isDestorying = false;
    for (auto& tile : tiles)
    {
        if (tile)
        {
            tile->ResetTile();
        }
    }
    tiles.clear();
    // Tiles still shrinking after a burst or a removal are no longer listed but are still children.
    for (Node* child : std::vector<Node*>(GetNode().Children()))
    {
        if (auto* tile = child->GetComponent<Tile>(); tile && !child->IsDestroyed())
        {
            tile->ResetTile();
        }
    }
    totalTilesCount = 0;
    m_colorId = -1;
    GetNode().SetWorldPosition({0, 0, 0});
    // The stack is parked, not destroyed; being inactive, it is also refused by TakesTiles.
    GetNode().SetParent(m_destroyPool.Get(), true);
    GetNode().SetActive(false);
}

void TilesHolder::ThrowTiles(TilesHolder& matchedTileHolder)
{
    StartCoroutine(CoroutineThrowTiles(Ref<TilesHolder>(matchedTileHolder)));
}

Routine TilesHolder::CoroutineThrowTiles(Ref<TilesHolder> receiver)
{
    // Colour, flag and list are all brought up to date before the first wait, so other code sees
    // the stack as it will be after the throw, not tiles that are already leaving.
    int n = CheckMatchedTileNum(receiver->m_colorId);
    if (n == GetListSize())
    {
        m_colorId = -1;
        m_isDestorying = true;
        // A stack that gives everything frees its cell at once, while its tiles are still flying.
        ResetGround();
    }
    else
    {
        // The new top is the tile just under the run: with 5 tiles and a run of 2 it is index 5 -
        // 2 - 1 = 2.
        m_colorId = tiles[tiles.size() - static_cast<std::size_t>(n) - 1]->colorId;
    }
    // Remembered now because DestroyTiles can set the flag during the waits below, and that
    // removal does its own reset.
    const bool givesAll = m_isDestorying;
    std::vector<Ref<Tile>> throwList(tiles.rbegin(), tiles.rbegin() + n);
    tiles.resize(tiles.size() - static_cast<std::size_t>(n));

    for (std::size_t i = 0; i < throwList.size(); ++i)
    {
        // Asked again before each tile, since the receiver may burst or be removed between two
        // throws.
        if (!TakesTiles(receiver))
        {
            // The receiver is being removed: the tiles it has not got yet go with it, so none lands on a parked
            // stack.
            for (std::size_t j = i; j < throwList.size(); ++j)
            {
                if (throwList[j])
                {
                    throwList[j]->PlayDestroyAnim();
                }
            }
            co_await WaitForSeconds(kThrowInterval);
            break;
        }
        if (Tile* tile = throwList[i].Get())
        {
            tile->ChangeParent(*receiver);
            tile->GotoTarget(*receiver);
        }
        co_await WaitForSeconds(kThrowInterval);
    }
    m_topColorCount = CheckMatchedTileNum(m_colorId);
    if (givesAll)
    {
        // Retired when its last tile has stopped turning. The giver waits for it itself rather than through
        // that tile, which a removal of the receiver may end early.
        co_await WaitForSeconds(Tile::kTurnSeconds - kThrowInterval);
        ResetTilesHolder();
    }
}

bool TilesHolder::TakesTiles(const Ref<TilesHolder>& receiver)
{
    return receiver && receiver->GetNode().ActiveInHierarchy() && receiver->Enabled() && !receiver->m_isDestorying;
}

float TilesHolder::ComboMultiplier(int comboCount)
{
    return comboCount <= 0 ? 1.0f : comboCount == 1 ? 1.5f : 2.0f;
}

// The top `runLength` tiles stand above the rest of the stack, one spacing apart.
Vec3 TilesHolder::RunMiddle(int runLength) const
{
    // With 12 tiles and a run of 10 this is 12 - 5 = 7 spacings, or 1.75 above the stack's
    // position.
    float middle = static_cast<float>(GetListSize()) - static_cast<float>(runLength) / 2;
    return GetNode().WorldPosition() + Vec3{0, middle * board::kTileSpacing, 0};
}

int TilesHolder::CheckLimitReached(int curMatchTileHoldersCount)
{
    if (GetListSize() < kBurstSize)
    {
        return 0;
    }
    // The stack's size alone is not enough: the burst needs kBurstSize tiles of one colour in a
    // row at the top.
    int n = CheckMatchedTileNum(m_colorId);
    if (n < kBurstSize)
    {
        return 0;
    }
    if (n == GetListSize())
    {
        m_colorId = -1;
        // Set as soon as the whole stack bursts, so no throw lands on it while its tiles shrink.
        m_isDestorying = true;
    }
    else
    {
        m_colorId = tiles[tiles.size() - static_cast<std::size_t>(n) - 1]->colorId;
    }
    const SoundId clip = curMatchTileHoldersCount <= 0   ? SoundId::Good
                         : curMatchTileHoldersCount == 1 ? SoundId::Excellent
                                                         : SoundId::Unbelievable;
    float multiplier = ComboMultiplier(curMatchTileHoldersCount);
    // The fraction is dropped: 11 tiles at 1.5 give 16.5, counted as 16.
    int amount = static_cast<int>(multiplier * static_cast<float>(n));
    isTilesMatched = true;
    if (m_gameManager)
    {
        m_gameManager->OnTilesBurst(n);
        // Raised before any tile is popped, because the run's middle and the top tile are read
        // from the full list.
        m_gameManager->Events().burst.Raise({RunMiddle(n), n, multiplier, amount, tiles.back()->GetNode()});
    }

    for (int i = 0; i < n; ++i)
    {
        Tile* top = tiles.back().Get();
        if (i + 1 == n)
        {
            // The last tile popped is the run's lowest. Its place is kept by value, as the flight
            // starts after the tile has shrunk away.
            Vec3 lowest = top->GetNode().WorldPosition();
            top->PlayDestroyAnim(Bound(*this, [lowest, clip, amount](TilesHolder& self)
                                       { self.CollectionFlight(lowest, clip, amount); }));
        }
        else
        {
            top->PlayDestroyAnim();
        }
        tiles.pop_back();
    }
    m_audioManager->Vibrate();
    m_topColorCount = CheckMatchedTileNum(m_colorId);
    return 0;
}

void TilesHolder::CollectionFlight(Vec3 from, SoundId clip, int amount)
{
    Node* token = collectionObj.Get();
    if (!token || !m_gameManager)
    {
        return;
    }
    token->SetActive(true);
    Vec2 screen = m_gameManager->ConvertToCanvasPosition(from);
    token->SetWorldPosition({screen.x, screen.y, 0});
    m_audioManager->PlayEffect(clip);
    // Without a target the token stays where it is for the flight's time, and the score still
    // counts on completion.
    Vec3 target = collectionTarget ? collectionTarget->WorldPosition() : token->WorldPosition();
    GetScene()
        .Tweens()
        .Move(*token, target, 0.5f)
        .SetEase(Ease::InOutSine)
        .OnComplete(Bound(*m_gameManager,
                          [amount](GameManager& game) { game.IncreaseLevelSlider(static_cast<float>(amount)); }))
        .OnComplete(Bound(*token, [](Node& landed) { landed.SetActive(false); }))
        .OnComplete(Bound(*this,
                          [](TilesHolder& self)
                          {
                              // Only a stack with nothing left retires; one with tiles under the
                              // burst run stays on its cell.
                              if (self.tiles.empty())
                              {
                                  self.ResetTilesHolder();
                              }
                          }));
}

void TilesHolder::DestroyTiles()
{
    // Set first, so a stack still throwing tiles here stops and destroys the rest of its throw.
    m_isDestorying = true;
    while (!tiles.empty())
    {
        Tile* tile = tiles.back().Get();
        // The last tile carries the reset, so the stack is parked only after its tiles have had
        // time to shrink.
        if (tiles.size() == 1)
        {
            tile->PlayDestroyAnim(Bound(*this, &TilesHolder::ResetTilesHolder));
        }
        else
        {
            tile->PlayDestroyAnim();
        }
        tiles.pop_back();
    }
    // The cell is let go now, without waiting for the shrinking to end.
    ResetGround();
}

} // namespace tessera
