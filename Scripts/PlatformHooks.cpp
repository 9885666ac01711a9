#include "Scripts/PlatformHooks.h"

#include "Scripts/GameManager.h"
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
    m_game.m_collectButton->AddListener(Bound(m_game, [this](GameManager&) { OnCollectBtnClicked(); }));
    m_game.m_collectButton->interactable = false;
}

void PlatformHooks::ShowFavoritePanel(bool show)
{
    m_game.m_collectPanel->SetActive(show);
    if (show)
    {
        m_game.Events().panelOpened.Raise({m_game.m_collectPanel});
    }
}

void PlatformHooks::OnCollectBtnClicked()
{
    Wallet& wallet = m_game.GetWallet();
    wallet.Add(Wallet::Item::Exchange);
    wallet.Add(Wallet::Item::Remove);
    wallet.Add(Wallet::Item::Respawn);
    Services& services = m_game.GetScene().GetServices();
    services.store->SetString(StoreKeys::kLastGetFavoriteRewardTime,
                              services.clock ? services.clock->LocalDateTimeText() : "");
    m_game.m_collectPanel->SetActive(false);
}

void PlatformHooks::ShareAppMessage(std::function<void()> action, std::optional<std::string> key)
{
    Log::Write("ShareAppMessage " + key.value_or(""));
    m_game.StartCoroutine(ShareRoutine(std::move(action), std::move(key)));
}

Routine PlatformHooks::ShareRoutine(std::function<void()> action, std::optional<std::string> key)
{
    co_await WaitForSeconds(1.0f);
    if (action)
    {
        action();
    }
    if (key)
    {
        m_game.GetScene().GetServices().store->DeleteKey(*key);
        UpdateShareUI();
    }
}

void PlatformHooks::UpdateShareUI()
{
    KeyValueStore& store = *m_game.GetScene().GetServices().store;
    bool itemShare = store.HasKey(StoreKeys::kItemShare);
    Log::Write(std::string("UpdateShareUI: ItemShare: ") + (itemShare ? "True" : "False"));
    const SpriteRef& badge = itemShare ? m_game.shareSprite : m_game.vedioSprite;
    for (Image* image :
         {m_game.m_removeVideoImage.Get(), m_game.m_exchangeVideoImage.Get(), m_game.m_respawnVideoImage.Get()})
    {
        image->sprite = badge;
        if (badge && badge->texture)
        {
            image->size = {static_cast<float>(badge->texture->width), static_cast<float>(badge->texture->height)};
        }
    }
    bool reviveShare = store.HasKey(StoreKeys::kReviveShare);
    Log::Write(std::string("UpdateShareUI: ReviveShare: ") + (reviveShare ? "True" : "False"));
    // The revive button shows its offer on its badge.
    Node* reviveBadge = m_game.m_revivalButton->GetNode().FindChild(childNames::kVideoBadge);
    if (auto* image = (reviveBadge ? *reviveBadge : m_game.m_revivalButton->GetNode()).GetComponent<Image>())
    {
        image->sprite = reviveShare ? m_game.revivalShareSprite : m_game.revivalSprite;
    }
}

} // namespace tessera
