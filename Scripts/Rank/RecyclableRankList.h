#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Scene.h"

#include <deque>
#include <string>
#include <vector>

namespace tessera
{

class RankItem;
class UiElement;

// One leaderboard row.
struct RankData
{
    RankData(std::string name, std::string avatar, int score);

    std::string playerName;
    std::string avatarUrl;
    int score = 0;
};

// The leaderboard's scrolling list: however many rows it is given, it keeps only the row views around the
// visible part of the scroll view on its node alive, taken from a pool that only ever grows.
class RecyclableRankList final : public Component
{
public:
    Ref<UiElement> viewport;
    Ref<UiElement> contentRoot;
    // Builds one row view: a node carrying a RankItem whose origin is the row's top edge.
    NodeTemplate itemPrefab;
    float itemHeight = 120;
    float bufferZone = 200;

    void Start() override;
    void UpdateRankData(std::vector<RankData> newData);

private:
    void InitializePool(int poolSize);
    void OnScroll(Vec2 pos);
    void UpdateVisibleItems(bool forceUpdate = false);
    void RecycleOutOfViewItems();
    void FillVisibleItems();
    void SetupItem(RankItem& item, int index);
    bool IsItemActive(int index) const;
    RankItem& GetPooledItem();
    void RecycleItem(RankItem& item);
    void RecycleAllItems();
    void ExpandPool(int count);
    // The content's vertical anchored position: its top edge above the viewport's centre, growing as the
    // list scrolls towards its end.
    float ContentY() const;
    int RowCount() const { return static_cast<int>(_allRankData.size()); }

    std::vector<RankData> _allRankData;
    std::deque<Ref<RankItem>> _itemPool;
    std::vector<Ref<RankItem>> _activeItems;
    float _viewportHeight = 0;
    int _currentTopIndex = 0;
    int _totalVisibleItems = 0;
};

} // namespace tessera
