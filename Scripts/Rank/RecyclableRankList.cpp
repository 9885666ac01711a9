/*
 * Shows a long list through a small window of reused row views. Start sizes the window, fills the
 * pool and listens for scrolling; it has to run before UpdateRankData, which fills nothing while
 * the window is zero rows. New data or a scroll leads to UpdateVisibleItems, which finds the top
 * row, returns views outside the window to the pool and then sets up views for the rows that lack
 * one. A view is either in the pool and inactive, or in the active list.
 */
#include "Scripts/Rank/RecyclableRankList.h"

#include "Scripts/Rank/RankItem.h"
#include "engine/Bound.h"
#include "engine/Node.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace tessera
{

RankData::RankData(std::string name, std::string avatar, int score)
    : playerName(std::move(name)), avatarUrl(std::move(avatar)), score(score)
{
}

void RecyclableRankList::Start()
{
    _viewportHeight = viewport->size.y;
    // A viewport of 600 with the default buffer of 200 and height of 120 gives ceil(800 / 120) + 1
    // = 8 rows, and so a pool of 16.
    _totalVisibleItems = static_cast<int>(std::ceil((_viewportHeight + bufferZone) / itemHeight)) + 1;
    InitializePool(2 * _totalVisibleItems);
    if (auto* scrollView = GetNode().GetComponent<ScrollView>())
    {
        scrollView->AddListener(Bound(*this, &RecyclableRankList::OnScroll));
    }
}

void RecyclableRankList::UpdateRankData(std::vector<RankData> newData)
{
    _allRankData = std::move(newData);
    // Rows go back to the pool before the content shrinks, so the scroll event that a shorter content may
    // raise never fills rows that are about to be recycled.
    RecycleAllItems();
    const float height = itemHeight * static_cast<float>(RowCount());
    contentRoot->size = {viewport->size.x, height};
    if (auto* scrollView = GetNode().GetComponent<ScrollView>())
    {
        scrollView->SetContentHeight(height);
    }
    // Forced, because the top index may be unchanged while the data behind it is new.
    UpdateVisibleItems(true);
}

void RecyclableRankList::InitializePool(int poolSize)
{
    ExpandPool(poolSize);
}

void RecyclableRankList::OnScroll(Vec2 /*pos*/)
{
    UpdateVisibleItems();
}

void RecyclableRankList::UpdateVisibleItems(bool forceUpdate)
{
    if (_allRankData.empty())
    {
        return;
    }
    const float h = viewport->size.y;
    // ContentY is measured from the viewport's centre, so half the height is taken off. At a
    // height of 600, a ContentY of 660 means 360 scrolled, which is row 3.
    const int top = static_cast<int>(std::floor((ContentY() - h * 0.5f) / itemHeight));
    // With 21 rows and a window of 8 the top stops at 13; a list shorter than the window stays at
    // 0.
    const int clamped = std::clamp(top, 0, std::max(0, RowCount() - _totalVisibleItems));
    if (!forceUpdate && clamped == _currentTopIndex)
    {
        return;
    }
    _currentTopIndex = clamped;
    RecycleOutOfViewItems();
    FillVisibleItems();
}

void RecyclableRankList::RecycleOutOfViewItems()
{
    // Exactly the rows that the fill that follows would not show: a view keeps its row, and its avatar, for as
    // long as the row stays in the window.
    const int end = _currentTopIndex + _totalVisibleItems;
    // RecycleItem erases from _activeItems, so the loop walks a copy.
    const std::vector<Ref<RankItem>> snapshot = _activeItems;
    for (const Ref<RankItem>& item : snapshot)
    {
        if (item->Index() < _currentTopIndex || item->Index() >= end)
        {
            RecycleItem(*item);
        }
    }
}

void RecyclableRankList::FillVisibleItems()
{
    const int end = std::min(_currentTopIndex + _totalVisibleItems, RowCount());
    for (int index = _currentTopIndex; index < end; ++index)
    {
        if (!IsItemActive(index))
        {
            SetupItem(GetPooledItem(), index);
        }
    }
}

void RecyclableRankList::SetupItem(RankItem& item, int index)
{
    item.GetNode().SetLocalPosition({0, -itemHeight * static_cast<float>(index), 0});
    // The node must be active before Initialize, which starts an avatar download only for a row
    // active in the hierarchy.
    item.GetNode().SetActive(true);
    item.Initialize(_allRankData[static_cast<std::size_t>(index)], index + 1);
    _activeItems.emplace_back(item);
}

bool RecyclableRankList::IsItemActive(int index) const
{
    return std::any_of(_activeItems.begin(), _activeItems.end(),
                       [index](const Ref<RankItem>& item) { return item->Index() == index; });
}

RankItem& RecyclableRankList::GetPooledItem()
{
    if (_itemPool.empty())
    {
        ExpandPool(2);
    }
    RankItem& item = *_itemPool.front();
    _itemPool.pop_front();
    return item;
}

void RecyclableRankList::RecycleItem(RankItem& item)
{
    item.GetNode().SetActive(false);
    // This ends a pending avatar download, whose picture would otherwise reach a view that may by
    // then show another row.
    item.StopAllCoroutines();
    std::erase(_activeItems, Ref<RankItem>(item));
    _itemPool.emplace_back(item);
}

void RecyclableRankList::RecycleAllItems()
{
    const std::vector<Ref<RankItem>> snapshot = _activeItems;
    for (const Ref<RankItem>& item : snapshot)
    {
        RecycleItem(*item);
    }
}

void RecyclableRankList::ExpandPool(int count)
{
    Node& content = contentRoot->GetNode();
    for (int i = 0; i < count; ++i)
    {
        Node& node = GetScene().Instantiate(itemPrefab, content.WorldPosition(), {}, &content);
        node.SetActive(false);
        _itemPool.emplace_back(node.GetComponent<RankItem>());
    }
}

float RecyclableRankList::ContentY() const
{
    return contentRoot->GetNode().LocalPosition().y;
}

} // namespace tessera
