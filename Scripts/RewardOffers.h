#pragma once

#include "engine/Math.h"
#include "engine/Object.h"

#include <functional>
#include <utility>

namespace tessera
{

class AnalyticsManager;
class AudioManager;
class Component;
class GameEvents;
class LevelProgress;
class Node;
class PlaneManager;
class TipsManager;
class Wallet;

// What the player can earn around a level: the level reward (claimed once, or doubled for a rewarded
// advertisement), the revive after a loss, the great start, and the unlocking of a locked cell. Everything but
// the plain claim is paid with a rewarded advertisement and runs only when its reward is granted.
class RewardOffers
{
public:
    // The services and the components the offers use: handles the controller's fields hold, read at each use.
    struct Services
    {
        const Ref<AudioManager>& audio;
        const Ref<AnalyticsManager>& analytics;
        const Ref<TipsManager>& tips;
        const Ref<PlaneManager>& planes;
        GameEvents* const& events;
    };

    // The panels the offers open and close, and the coin that flies to the gold counter.
    struct Widgets
    {
        const Ref<Node>& rewardPanel;
        const Ref<Node>& rewardCoin;
        const Ref<Node>& coinDestination;
        const Ref<Node>& winPanel;
        const Ref<Node>& retryPanel;
    };

    // The controller's flow steps the offers lead to.
    struct Steps
    {
        // Shows a rewarded advertisement; the action runs when its reward is granted.
        std::function<void(std::function<void()>)> showRewardedAd;
        // The revive's room on the board: a random stack taken off and a fresh tray.
        std::function<void()> clearForRevive;
        std::function<void()> resumeGame;
        std::function<void()> resetGame;
    };

    // `host` runs the coin's flight; `levelNo` is the controller's level, which the claim advances.
    RewardOffers(Component& host, Wallet& wallet, const LevelProgress& progress, int& levelNo, Services services,
                 Widgets widgets, Steps steps)
        : m_host(host), m_wallet(wallet), m_progress(progress), m_levelNo(levelNo), m_services(services),
          m_widgets(widgets), m_steps(std::move(steps))
    {
    }

    void OnRewardClaimClicked(bool isDouble);
    void OnReviveButtonClicked();
    void OnGreatStartButtonClicked();
    void onUnlockGroundCellClicked(Node* cell);

private:
    // The coin flies to the gold counter; then the gold rises, the win panel opens and the next level is stored.
    void ClaimReward(bool isDouble);
    void OnCoinArrived(int reward, Vec3 start);
    void Revive();
    void GreatStart();
    void PlayClick();

    Component& m_host;
    Wallet& m_wallet;
    const LevelProgress& m_progress;
    int& m_levelNo;
    Services m_services;
    Widgets m_widgets;
    Steps m_steps;
};

} // namespace tessera
