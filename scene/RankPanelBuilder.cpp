#include "scene/RankPanelBuilder.h"

#include "Scripts/GameManager.h"
#include "engine/Node.h"
#include "scene/UiKit.h"

namespace tessera
{

void BuildRankPanels(UiKit& ui, Node* root, GameManager& game)
{
    game.m_rankPanel = ui.ModalPanel(root, "RankPanel", "Leaderboard", 1500);
    game.m_groupRankPanel = ui.ModalPanel(root, "GroupRankPanel", "Group leaderboard", 1500);
}

} // namespace tessera
