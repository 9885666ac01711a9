/*
 * Answers a share and a collected reward, and keeps the offer badges in step with the keys in the
 * store. A share goes from ShareAppMessage into a coroutine that waits, runs the caller's action,
 * deletes the offer's key and redraws the badges from the keys that remain. Collecting adds three
 * items to the wallet, stores the local time and hides the panel.
 */
#include "Scripts/PlatformHooks.h"

#include "Scripts/GameEvents.h"
#include "Scripts/SceneContract.h"
#include "Scripts/StoreKeys.h"
#include "Scripts/Wallet.h"
#include "engine/Bound.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"

#include <utility>

namespace tessera
{

void PlatformHooks::SetFavoritePanel()
{
    m_widgets.collectButton->AddListener(Bound(m_host, [this](Component&) { OnCollectBtnClicked(); }));
    m_widgets.collectButton->interactable = false;
}

void PlatformHooks::ShowFavoritePanel(bool show)
{
    m_widgets.collectPanel->SetActive(show);
    if (show)
    {
        m_events->panelOpened.Raise({m_widgets.collectPanel});
    }
}

void PlatformHooks::OnCollectBtnClicked()
{
    m_wallet.Add(Wallet::Item::Exchange);
    m_wallet.Add(Wallet::Item::Remove);
    m_wallet.Add(Wallet::Item::Respawn);
    Services& services = m_host.GetScene().GetServices();
    // The key is written even without a clock, then with an empty text.
    services.store->SetString(StoreKeys::kLastGetFavoriteRewardTime,
                              services.clock ? services.clock->LocalDateTimeText() : "");
    m_widgets.collectPanel->SetActive(false);
}

void PlatformHooks::ShareAppMessage(std::function<void()> action, std::optional<std::string> key)
{
    Log::Write("ShareAppMessage " + key.value_or(""));
    m_host.StartCoroutine(ShareRoutine(std::move(action), std::move(key)));
}

// Both parameters are taken by value, so the coroutine frame owns them; references could dangle
// once the wait suspends it.
Routine PlatformHooks::ShareRoutine(std::function<void()> action, std::optional<std::string> key)
{
    co_await WaitForSeconds(1.0f);
    if (action)
    {
        action();
    }
    if (key)
    {
        // The key must go before the redraw, because UpdateShareUI picks each badge by whether its
        // key still exists.
        m_host.GetScene().GetServices().store->DeleteKey(*key);
        UpdateShareUI();
    }
}

void PlatformHooks::UpdateShareUI()
{
    KeyValueStore& store = *m_host.GetScene().GetServices().store;
    bool itemShare = store.HasKey(StoreKeys::kItemShare);
    Log::Write(std::string("UpdateShareUI: ItemShare: ") + (itemShare ? "True" : "False"));
    const SpriteRef& badge = itemShare ? m_widgets.shareSprite : m_widgets.videoSprite;
    for (Image* image : {m_widgets.removeBadge.Get(), m_widgets.exchangeBadge.Get(), m_widgets.respawnBadge.Get()})
    {
        image->sprite = badge;
        // The image takes the texture's own size, since the two sprites may differ; without a
        // texture the previous size stays.
        if (badge && badge->texture)
        {
            image->size = {static_cast<float>(badge->texture->width), static_cast<float>(badge->texture->height)};
        }
    }
    bool reviveShare = store.HasKey(StoreKeys::kReviveShare);
    Log::Write(std::string("UpdateShareUI: ReviveShare: ") + (reviveShare ? "True" : "False"));
    // The revive button shows its offer on its badge.
    Node& reviveButton = m_widgets.revivalButton->GetNode();
    Node* reviveBadge = reviveButton.FindChild(childNames::kVideoBadge);
    // A revive button without a badge child shows the sprite on its own image instead.
    if (auto* image = (reviveBadge ? *reviveBadge : reviveButton).GetComponent<Image>())
    {
        image->sprite = reviveShare ? m_widgets.revivalShareSprite : m_widgets.revivalSprite;
    }
}

} // namespace tessera
