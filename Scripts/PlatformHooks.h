#pragma once

#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Routine.h"

#include <functional>
#include <optional>
#include <string>

namespace tessera
{

class Button;
class Component;
class GameEvents;
class Image;
class Node;
class Wallet;

// The controller's side of sharing and of the favourites reward, whose other side a platform with sharing and
// favourites would supply; this game has none, so what is here only answers such a platform. Nothing in the
// game shares: a platform would call ShareAppMessage after a real share, with the key of the offer it paid.
class PlatformHooks
{
public:
    // The widgets are the controller's fields, read at each use.
    struct Widgets
    {
        const Ref<Button>& collectButton;
        const Ref<Node>& collectPanel;
        // The item buttons' video badges and the revive button, which show whether an offer is a share or a video.
        const Ref<Image>& removeBadge;
        const Ref<Image>& exchangeBadge;
        const Ref<Image>& respawnBadge;
        const Ref<Button>& revivalButton;
        const SpriteRef& videoSprite;
        const SpriteRef& shareSprite;
        const SpriteRef& revivalSprite;
        const SpriteRef& revivalShareSprite;
    };

    // The host runs the share's wait and owns the collect button's listener; its scene holds the store and clock.
    PlatformHooks(Component& host, Wallet& wallet, GameEvents* const& events, Widgets widgets)
        : m_host(host), m_wallet(wallet), m_events(events), m_widgets(widgets)
    {
    }

    // Creation: the collect button gets its listener and starts out non-interactive.
    void SetFavoritePanel();
    void ShowFavoritePanel(bool show = true);
    bool CheckIsFavorite() const { return false; }
    bool CheckIsOpenFromFavorite() const { return false; }
    // A second after a share: the action runs and the offer's key is taken back.
    void ShareAppMessage(std::function<void()> action = {}, std::optional<std::string> key = std::nullopt);
    void ShareApp() {}
    // Interstitials are shown by the win and the loss; a platform placement would come here.
    void ShowInterstitialAds() {}

private:
    void OnCollectBtnClicked();
    void UpdateShareUI();
    Routine ShareRoutine(std::function<void()> action, std::optional<std::string> key);

    Component& m_host;
    Wallet& m_wallet;
    GameEvents* const& m_events;
    Widgets m_widgets;
};

} // namespace tessera
