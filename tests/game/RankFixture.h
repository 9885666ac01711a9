#pragma once

#include "GameFixture.h"
#include "RankAvatarService.h"
#include "Scripts/Rank/RankItem.h"
#include "Scripts/Rank/RankPanel.h"
#include "Scripts/Rank/RecyclableRankList.h"
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tessera::testing
{

// The real game scene with an HTTP client polled every frame, as the client host runs it, and both
// leaderboards pointed at a placeholder-image service that the client reaches in-process. Held downloads time
// out by the game's frame time.
struct RankFixture
{
    // A store shared with an earlier game carries that player's progress, and so their score.
    explicit RankFixture(std::shared_ptr<MemoryStore> store = nullptr) : game(1, std::move(store))
    {
        game.scene.GetServices().http = &client;
        game.scene.AddFrameHook(
            [this]
            {
                avatars->Advance(game.driver.StepSeconds());
                client.Poll();
            });
        Panel().avatarService = avatars->Origin();
        GroupPanel().avatarService = avatars->Origin();
    }

    RankPanel& Panel() const { return *game.Game().m_rankPanel->GetComponent<RankPanel>(); }
    RankPanel& GroupPanel() const { return *game.Game().m_groupRankPanel->GetComponent<RankPanel>(); }
    RecyclableRankList& List() const { return *Panel().rankList; }
    ScrollView& Scroll() const { return *List().GetNode().GetComponent<ScrollView>(); }
    RankItem& Self() const { return *Panel().selfRankItem; }

    // What the leaderboard button does first; the panel fills itself on its first frame.
    void Open(RankPanel& panel)
    {
        panel.GetNode().SetActive(true);
        game.driver.StepFrames(1);
    }

    // Bounded, so that a fault fails the test instead of hanging it.
    bool StepUntil(const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < 3000 && !condition(); ++frame)
        {
            game.driver.StepFrames(1);
        }
        return condition();
    }

    bool DownloadsSettled() const { return client.PendingCount() == 0; }

    std::shared_ptr<RankAvatarService> avatars = std::make_shared<RankAvatarService>();
    HttpClient client{avatars};
    GameFixture game;
};

// Every row view the list owns, shown or pooled.
inline std::vector<RankItem*> RowViews(const RecyclableRankList& list)
{
    return list.contentRoot->GetNode().GetComponentsInChildren<RankItem>(true);
}

// The row views now shown, in rank order.
inline std::vector<RankItem*> ShownRows(const RecyclableRankList& list)
{
    std::vector<RankItem*> shown;
    for (RankItem* row : RowViews(list))
    {
        if (row->GetNode().ActiveSelf())
        {
            shown.push_back(row);
        }
    }
    std::sort(shown.begin(), shown.end(), [](RankItem* a, RankItem* b) { return a->Index() < b->Index(); });
    return shown;
}

inline std::vector<int> ShownIndices(const RecyclableRankList& list)
{
    std::vector<int> indices;
    for (RankItem* row : ShownRows(list))
    {
        indices.push_back(row->Index());
    }
    return indices;
}

inline std::vector<int> Indices(int first, int end)
{
    std::vector<int> indices;
    for (int i = first; i < end; ++i)
    {
        indices.push_back(i);
    }
    return indices;
}

inline RankItem* ShownRow(const RecyclableRankList& list, int index)
{
    for (RankItem* row : ShownRows(list))
    {
        if (row->Index() == index)
        {
            return row;
        }
    }
    return nullptr;
}

} // namespace tessera::testing
