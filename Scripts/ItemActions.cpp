/*
 * Carries out the remove, exchange and respawn items. A click looks at the wallet's count: with
 * none left it offers an advertisement and goes no further. The items differ in when they act and
 * pay: respawn does both at the click, a remove click only arms a pick that Update finishes at a
 * later press, and an exchange is paid for when OnExchangeAnimEnded is called. In between, the
 * item buttons are off and dimmed, so a path that switches them off relies on a later call to
 * switch them on again.
 */
#include "Scripts/ItemActions.h"

#include "Scripts/AnalyticsManager.h"
#include "Scripts/AudioManager.h"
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

// At a count of 0 the item's button offers one more for a rewarded advertisement. The remove reward reports
// before its item is added, the others after.
void ItemActions::OfferOneMore(Item item, const char* event)
{
    // The callback may run after this method has returned, so `event` has to outlive the call; the
    // callers pass string literals, which do.
    m_showRewardedAd(Bound(m_host,
                           [this, item, event](Component&)
                           {
                               bool reportFirst = item == Item::Remove;
                               if (reportFirst)
                               {
                                   m_services.analytics->TrackEvent(event);
                               }
                               m_wallet.Add(item);
                               if (!reportFirst)
                               {
                                   m_services.analytics->TrackEvent(event);
                               }
                           }));
}

void ItemActions::StopTipsTimer()
{
    if (m_services.tips)
    {
        m_services.tips->StopTimer();
    }
}

void ItemActions::OnRemoveTileHolderClicked()
{
    m_services.audio->PlayEffect(SoundId::Click);
    m_services.tips->StartTimer();
    if (m_wallet.Count(Item::Remove) <= 0)
    {
        OfferOneMore(Item::Remove, "21");
        return;
    }
    // With no stack on the board there is nothing to pick, so the click arms nothing and costs no
    // item.
    if (m_widgets.holdersPool->ChildCount() > 0)
    {
        m_removingTilesHolder = true;
        m_removeArmedFrame = m_host.GetScene().GetTime().frameCount;
        EnableItemButtons(false);
        m_widgets.removeTip->SetActive(true);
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
    Scene& scene = m_host.GetScene();
    // Armed in frame 200, a press in frame 200 is passed over and one in frame 201 ends the pick.
    return m_removingTilesHolder && scene.GetInput().GetMouseButtonDown() &&
           scene.GetTime().frameCount != m_removeArmedFrame;
}

void ItemActions::RemovePick()
{
    Scene& scene = m_host.GetScene();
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
        // Only stacks directly under holdersPool can be chosen; a hit that fails the test is
        // passed over and does not hide a stack behind it.
        if (holder && holder->GetNode().Parent() == m_widgets.holdersPool.Get())
        {
            chosen = holder;
            break;
        }
    }
    // A press that finds no stack still ends the pick below, but costs no item. A hit takes the
    // stack and up to two neighbours for one item.
    if (chosen)
    {
        RemoveTilesHoldersAndNeighbors(*chosen, 2);
        m_wallet.Spend(Item::Remove);
    }
    m_removingTilesHolder = false;
    EnableItemButtons(true);
    m_widgets.removeTip->SetActive(false);
}

void ItemActions::PrepareLevel()
{
    // Without this, a pick still armed would take a stack of the new level at the next press.
    m_removingTilesHolder = false;
    EnableItemButtons(false);
}

void ItemActions::EndForReset()
{
    EnableTileControllers(true);
    EnableItemButtons(true);
    m_widgets.removeTip->SetActive(false);
}

void ItemActions::EnableTileControllers(bool enable)
{
    // Only the stacks in the spawner's own list are touched. Their colliders are switched, not the
    // stacks themselves, so they stay in view.
    for (auto& holder : m_host.GetScene().FindObjectOfType<TilesHolderSpawner>()->tilesHolders)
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
    for (Button* button : {m_widgets.removeButton.Get(), m_widgets.exchangeButton.Get(), m_widgets.respawnButton.Get()})
    {
        button->SetEnabled(enable);
        // Hidden images too (a count label or badge that the count just hid or showed), so that none comes
        // back later in the wrong brightness. The tint multiplies the image's own colour, as a tint does.
        for (Image* image : button->GetNode().GetComponentsInChildren<Image>(true))
        {
            // Dimming starts from the remembered colour, so a red of 0.8 goes to 0.4 however often
            // the buttons are switched off, and back to 0.8 when they are on.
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
    // The first colour seen is the one kept, so an image has to be met here before it is dimmed; a
    // colour set elsewhere later is overwritten at the next switch.
    m_itemImageColors.emplace_back(&image, image.color);
    return image.color;
}

// `count` is how many neighbours at most go along with the stack; below 1 the stack goes alone.
void ItemActions::RemoveTilesHoldersAndNeighbors(TilesHolder& tilesHolder, int count)
{
    if (count >= 1)
    {
        // Gathered before anything is destroyed, so the cells' states are read while the stacks
        // are still whole. A stack without a cell has no neighbours.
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
                    m_host.GetScene().GetRandom().Range(0, static_cast<int>(neighbours.size())));
                neighbours[index]->DestroyTiles();
                // Taken out so that the next draw cannot hit it again: with four neighbours and a
                // count of 2, the draws run over 0 to 3, then 0 to 2.
                neighbours.erase(neighbours.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
    }
    tilesHolder.DestroyTiles();
}

void ItemActions::RemoveRandomTilesHolder()
{
    std::vector<TilesHolder*> candidates;
    for (auto& plane : m_services.planes->m_planes)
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
    auto index = static_cast<std::size_t>(m_host.GetScene().GetRandom().Range(0, n - 1));
    RemoveTilesHoldersAndNeighbors(*candidates[index], 2);
}

void ItemActions::OnItemExchangeClicked()
{
    m_services.audio->PlayEffect(SoundId::Click);
    StopTipsTimer();
    if (m_wallet.Count(Item::Exchange) <= 0)
    {
        OfferOneMore(Item::Exchange, "22");
        return;
    }
    // While the checker is at work the planes are not even asked. A refusal leaves the buttons on
    // and costs nothing, as the item is paid for in OnExchangeAnimEnded.
    if (!m_services.checker->m_isCheckingTilesHolders && m_services.planes->ExchangeTileHolders(6))
    {
        EnableItemButtons(false);
        EnableTileControllers(false);
    }
}

void ItemActions::OnExchangeAnimEnded(const std::vector<Ref<TilesHolder>>& tilesHolders)
{
    m_wallet.Spend(Item::Exchange);
    EnableItemButtons(true);
    EnableTileControllers(true);
    for (const Ref<TilesHolder>& holder : tilesHolders)
    {
        if (holder)
        {
            m_services.checker->CheckOneTilesHolder(*holder);
        }
    }
}

void ItemActions::OnItemRespawnClicked()
{
    m_services.audio->PlayEffect(SoundId::Click);
    m_services.tips->StartTimer();
    if (m_wallet.Count(Item::Respawn) > 0)
    {
        Respawn();
        m_wallet.Spend(Item::Respawn);
        return;
    }
    OfferOneMore(Item::Respawn, "23");
}

// Spends nothing itself: the click handler pays, while the reward offers wired in GameManager call
// it without touching the count.
void ItemActions::Respawn()
{
    auto* tray = m_host.GetScene().FindObjectOfType<TilesHolderSpawner>();
    tray->ResetSpawner();
    std::vector<int> colors = m_services.planes->GetColorsWithEmptyNeibor();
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
