#pragma once

namespace tessera
{

class GameManager;
class Node;
struct UiKit;

// The leaderboard and the group leaderboard panels, hidden until their buttons open them.
void BuildRankPanels(UiKit& ui, Node* root, GameManager& game);

} // namespace tessera
