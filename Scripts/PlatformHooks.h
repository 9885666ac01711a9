#pragma once

#include "engine/Routine.h"

#include <functional>
#include <optional>
#include <string>

namespace tessera
{

class GameManager;

// The controller's side of sharing and of the favourites reward, whose other side a platform with sharing and
// favourites would supply; this game has none, so what is here only answers such a platform. Nothing in the
// game shares: a platform would call ShareAppMessage after a real share, with the key of the offer it paid.
class PlatformHooks
{
public:
    explicit PlatformHooks(GameManager& game) : m_game(game) {}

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

    GameManager& m_game;
};

} // namespace tessera
