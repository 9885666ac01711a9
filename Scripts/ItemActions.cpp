#include "Scripts/ItemActions.h"

#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "Scripts/TipsManager.h"
#include "Scripts/Wallet.h"
#include "engine/Bound.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <algorithm>

namespace tessera
{

using Item = Wallet::Item;

void ItemActions::OnRemoveTileHolderClicked()
{
    m_game.m_audioManager->PlayEffect(SoundId::Click);
    m_game.m_tipsManager->StartTimer();
    if (m_game.GetWallet().Count(Item::Remove) <= 0)
    {
        m_game.ShowVedioAds(Bound(m_game,
                                  [](GameManager& game)
                                  {
                                      game.m_analyticsManager->TrackEvent("21");
                                      game.GetWallet().Add(Item::Remove);
                                  }));
        return;
    }
    if (m_game.m_holdersPool->ChildCount() > 0)
    {
        m_removingTilesHolder = true;
        m_removeArmedFrame = m_game.GetScene().GetTime().frameCount;
        EnableItemButtons(false);
        m_game.m_removeTip->SetActive(true);
    }
}

void ItemActions::Update()
{
    if (RemovePickPressed())
    {
        RemovePick();
    }
}

bool ItemActions::RemovePickPressed() const
{
    // The press whose click armed the pick (a press and release in one frame) does not also end it.
    Scene& scene = m_game.GetScene();
    return m_removingTilesHolder && scene.GetInput().GetMouseButtonDown() &&
           scene.GetTime().frameCount != m_removeArmedFrame;
}

void ItemActions::RemovePick()
{
    Scene& scene = m_game.GetScene();
    Vec2 pointer = scene.GetInput().MousePosition();
    TilesHolder* chosen = nullptr;
    // A press that a control took ("Claim", revive, another button) ends the pick without casting through it.
    std::vector<RaycastHit> hits;
    if (!scene.Ui().PressTaken())
    {
        hits = scene.GetPhysics().RaycastAll(scene.MainCamera()->ScreenPointToRay(pointer));
    }
    for (const RaycastHit& hit : hits)
    {
        auto* holder = hit.collider->GetNode().GetComponent<TilesHolder>();
        if (holder && holder->GetNode().Parent() == m_game.m_holdersPool.Get())
        {
            chosen = holder;
            break;
        }
    }
    if (chosen)
    {
        RemoveTilesHoldersAndNeighbors(*chosen, 2);
        m_game.GetWallet().Spend(Item::Remove);
    }
    m_removingTilesHolder = false;
    EnableItemButtons(true);
    m_game.m_removeTip->SetActive(false);
}

void ItemActions::PrepareLevel()
{
    m_removingTilesHolder = false;
    EnableItemButtons(false);
}

void ItemActions::EndForReset()
{
    EnableTileControllers(true);
    EnableItemButtons(true);
    m_game.m_removeTip->SetActive(false);
}

void ItemActions::EnableTileControllers(bool enable)
{
    for (auto& holder : m_game.GetScene().FindObjectOfType<TilesHolderSpawner>()->tilesHolders)
    {
        for (Collider* collider : holder->GetNode().GetComponents<Collider>())
        {
            collider->SetEnabled(enable);
        }
    }
}

void ItemActions::EnableItemButtons(bool enable)
{
    float a = enable ? 1.0f : 0.5f;
    for (Button* button : {m_game.m_removeButton.Get(), m_game.m_exchangeButton.Get(), m_game.m_respawnButton.Get()})
    {
        button->SetEnabled(enable);
        // Hidden images too (a count label or badge that the count just hid or showed), so that none comes
        // back later in the wrong brightness. The tint multiplies the image's own colour, as a tint does.
        for (Image* image : button->GetNode().GetComponentsInChildren<Image>(true))
        {
            Color own = ItemImageColor(*image);
            image->color = {own.r * a, own.g * a, own.b * a, own.a};
        }
    }
}

Color ItemActions::ItemImageColor(Image& image)
{
    auto known = std::find_if(m_itemImageColors.begin(), m_itemImageColors.end(),
                              [&image](const auto& entry) { return entry.first == &image; });
    if (known != m_itemImageColors.end())
    {
        return known->second;
    }
    m_itemImageColors.emplace_back(&image, image.color);
    return image.color;
}

void ItemActions::RemoveTilesHoldersAndNeighbors(TilesHolder& tilesHolder, int count)
{
    if (count >= 1)
    {
        std::vector<TilesHolder*> neighbours;
        auto* cell = tilesHolder.groundTile ? tilesHolder.groundTile->GetComponent<PlaneBase>() : nullptr;
        for (auto& neighbour : cell ? cell->m_neibors : std::vector<Ref<PlaneBase>>{})
        {
            if (neighbour->m_state == PlaneState::Occupied && neighbour->m_tilesHolder &&
                neighbour->m_tilesHolder->Enabled())
            {
                neighbours.push_back(neighbour->m_tilesHolder.Get());
            }
        }
        if (static_cast<int>(neighbours.size()) <= count)
        {
            for (TilesHolder* holder : neighbours)
            {
                holder->DestroyTiles();
            }
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                auto index = static_cast<std::size_t>(
                    m_game.GetScene().GetRandom().Range(0, static_cast<int>(neighbours.size())));
                neighbours[index]->DestroyTiles();
                neighbours.erase(neighbours.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
    }
    tilesHolder.DestroyTiles();
}

void ItemActions::RemoveRandomTilesHolder()
{
    std::vector<TilesHolder*> candidates;
    for (auto& plane : m_game.m_planeManager->m_planes)
    {
        if (plane->m_state == PlaneState::Occupied && plane->m_tilesHolder)
        {
            candidates.push_back(plane->m_tilesHolder.Get());
        }
    }
    if (candidates.empty())
    {
        return;
    }
    // The draw's exclusive bound is n - 1: with two or more candidates the last one in board order is never chosen.
    int n = static_cast<int>(candidates.size());
    auto index = static_cast<std::size_t>(m_game.GetScene().GetRandom().Range(0, n - 1));
    RemoveTilesHoldersAndNeighbors(*candidates[index], 2);
}

void ItemActions::OnItemExchangeClicked()
{
    m_game.m_audioManager->PlayEffect(SoundId::Click);
    m_game.StopTipsTimer();
    if (m_game.GetWallet().Count(Item::Exchange) <= 0)
    {
        m_game.ShowVedioAds(Bound(m_game,
                                  [](GameManager& game)
                                  {
                                      game.GetWallet().Add(Item::Exchange);
                                      game.m_analyticsManager->TrackEvent("22");
                                  }));
        return;
    }
    if (!m_game.m_tilesHolderChecker->m_isCheckingTilesHolders && m_game.m_planeManager->ExchangeTileHolders(6))
    {
        EnableItemButtons(false);
        EnableTileControllers(false);
    }
}

void ItemActions::OnExchangeAnimEnded(const std::vector<Ref<TilesHolder>>& tilesHolders)
{
    m_game.GetWallet().Spend(Item::Exchange);
    EnableItemButtons(true);
    EnableTileControllers(true);
    for (const Ref<TilesHolder>& holder : tilesHolders)
    {
        if (holder)
        {
            m_game.m_tilesHolderChecker->CheckOneTilesHolder(*holder);
        }
    }
}

void ItemActions::OnItemRespawnClicked()
{
    m_game.m_audioManager->PlayEffect(SoundId::Click);
    m_game.m_tipsManager->StartTimer();
    if (m_game.GetWallet().Count(Item::Respawn) > 0)
    {
        Respawn();
        m_game.GetWallet().Spend(Item::Respawn);
        return;
    }
    m_game.ShowVedioAds(Bound(m_game,
                              [](GameManager& game)
                              {
                                  game.GetWallet().Add(Item::Respawn);
                                  game.m_analyticsManager->TrackEvent("23");
                              }));
}

void ItemActions::Respawn()
{
    auto* tray = m_game.GetScene().FindObjectOfType<TilesHolderSpawner>();
    tray->ResetSpawner();
    std::vector<int> colors = m_game.m_planeManager->GetColorsWithEmptyNeibor();
    if (colors.empty())
    {
        // No stack has room beside it (the board may be empty): an ordinary tray, so the player always has
        // stacks to place.
        tray->TryToSpawnTileHolders();
        return;
    }
    tray->SpwanTilesByColors(colors);
}

} // namespace tessera
