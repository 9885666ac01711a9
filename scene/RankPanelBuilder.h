#pragma once

namespace tessera
{

class GameManager;
class Node;
struct UiKit;

// The leaderboard and the group leaderboard panels, hidden until their buttons open them. Each holds a close
// button, a scrolling list of rank rows with special backgrounds for the first three ranks, and the player's row.
void BuildRankPanels(UiKit& ui, Node* root, GameManager& game);

} // namespace tessera
