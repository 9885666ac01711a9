#pragma once

namespace tessera
{

class GameManager;
class Node;

// What the player can earn around a level: the level reward (claimed once, or doubled for a rewarded
// advertisement), the revive after a loss, the great start, and the unlocking of a locked cell. Everything but
// the plain claim is paid with a rewarded advertisement and runs only when its reward is granted.
class RewardOffers
{
public:
    explicit RewardOffers(GameManager& game) : m_game(game) {}

    void OnRewardClaimClicked(bool isDouble);
    void OnReviveButtonClicked();
    void OnGreatStartButtonClicked();
    void onUnlockGroundCellClicked(Node* cell);

private:
    // The coin flies to the gold counter; then the gold rises, the win panel opens and the next level is stored.
    void ClaimReward(bool isDouble);
    void Revive();
    void GreatStart();

    GameManager& m_game;
};

} // namespace tessera
