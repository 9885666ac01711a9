#include "GameFixture.h"
#include "Scripts/AdsManager.h"
#include "Scripts/SceneContract.h"
#include "Scripts/TileController.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

using namespace tessera;
using tessera::testing::GameFixture;

namespace
{

using Table = std::vector<PlaneManager::LockCellData>;

// A level start as the game runs it: the reset empties every cell, then the level's locks are drawn.
void Relock(PlaneManager& board, int level)
{
    board.ResetPanels();
    board.LockCellsByLevel(level);
}

std::vector<PlaneBase*> LockedCells(const PlaneManager& board)
{
    std::vector<PlaneBase*> cells;
    for (const auto& plane : board.m_planes)
    {
        if (plane->m_state == PlaneState::Locked)
        {
            cells.push_back(plane.Get());
        }
    }
    return cells;
}

bool Listed(const PlaneManager& board, const PlaneBase& cell)
{
    return board.IsLocked(cell.GetNode());
}

int EffectPlays(const GameFixture& f)
{
    int plays = 0;
    for (int source = 1; source <= 8; ++source)
    {
        plays += f.audio->IsLooping(source) ? 0 : f.audio->PlayCount(source);
    }
    return plays;
}

// A player's tap: press and release on the control's centre.
void Tap(GameFixture& f, const Node& control)
{
    Vec3 p = control.WorldPosition();
    f.scene.GetInput().PointerDown({p.x, p.y});
    f.scene.GetInput().PointerUp({p.x, p.y});
    f.driver.StepFrames(1);
}

} // namespace

TEST(Locks, TheEffectiveLevelRunsTwoToSixAndThenCycles)
{
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2},  {3, 3},  {6, 6},  {7, 2},
                                         {9, 4}, {11, 6}, {12, 2}, {26, 6}, {27, 2}};
    for (auto [level, effective] : cases)
    {
        EXPECT_EQ(PlaneManager::EffectiveLockLevel(level), effective) << level;
    }
}

TEST(Locks, TheRowAtOrBelowTheEffectiveLevelIsUsedWhateverTheTableOrder)
{
    GameFixture f;
    PlaneManager& board = f.Board();
    // Each row locks one cell with a lock level that names the row.
    const PlaneManager::LockCellData row2{2, {{1, 1, 2}}};
    const PlaneManager::LockCellData row4{4, {{1, 1, 4}}};
    const std::pair<int, int> cases[] = {{1, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 4}, {7, 2}, {9, 4}};
    for (const Table& table : {Table{row2, row4}, Table{row4, row2}})
    {
        board.lockCellDatas = table;
        for (auto [level, row] : cases)
        {
            Relock(board, level);
            std::vector<PlaneBase*> locked = LockedCells(board);
            if (row == 0)
            {
                EXPECT_TRUE(locked.empty()) << level;
                EXPECT_TRUE(board.LockedPlanes().empty()) << level;
                continue;
            }
            ASSERT_EQ(locked.size(), 1u) << level;
            EXPECT_EQ(locked[0]->LockLevel(), row) << level;
        }
    }

    // Of two rows for the same level the first one counts.
    board.lockCellDatas.push_back({4, {{1, 1, 9}}});
    Relock(board, 5);
    ASSERT_EQ(LockedCells(board).size(), 1u);
    EXPECT_EQ(LockedCells(board)[0]->LockLevel(), 4);

    board.lockCellDatas.clear();
    Relock(board, 6);
    EXPECT_TRUE(LockedCells(board).empty());
}

TEST(Locks, ALockOrderLocksNumOrARandomCountUpToMaxNum)
{
    struct Case
    {
        int num;
        int maxNum;
        std::set<int> counts;
    };
    const Case cases[] = {{2, 2, {2}}, {1, 3, {1, 2, 3}}, {3, 1, {3}}, {0, 0, {0}}, {-2, 0, {0}}};
    GameFixture f;
    PlaneManager& board = f.Board();
    for (const Case& c : cases)
    {
        board.lockCellDatas = Table{{2, {{c.num, c.maxNum, 1}}}};
        std::set<int> seen;
        for (int i = 0; i < 60; ++i)
        {
            Relock(board, 2);
            int locked = static_cast<int>(LockedCells(board).size());
            EXPECT_EQ(static_cast<int>(board.LockedPlanes().size()), locked);
            seen.insert(locked);
        }
        EXPECT_EQ(seen, c.counts) << c.num << ".." << c.maxNum;
    }
}

TEST(Locks, NoTwoLocksOfOneDrawAreNeighboursWhileUntouchedCellsRemain)
{
    GameFixture f;
    PlaneManager& board = f.Board();
    // Two lock orders share one candidate list; each lock takes at most seven of the 24 cells out of it, so
    // candidates remain for all four locks.
    board.lockCellDatas = Table{{2, {{2, 2, 1}, {2, 2, 3}}}};
    for (int i = 0; i < 100; ++i)
    {
        Relock(board, 2);
        std::vector<PlaneBase*> locked = LockedCells(board);
        ASSERT_EQ(locked.size(), 4u);
        EXPECT_EQ(std::count_if(locked.begin(), locked.end(), [](PlaneBase* c) { return c->LockLevel() == 3; }), 2);
        for (PlaneBase* cell : locked)
        {
            for (auto& neighbour : cell->m_neibors)
            {
                EXPECT_NE(neighbour->m_state, PlaneState::Locked) << cell->GetNode().Name();
            }
        }
    }
}

TEST(Locks, ARefillNeverLocksACellTwiceAndAFullBoardEndsTheDraw)
{
    GameFixture f;
    PlaneManager& board = f.Board();
    const int cells = static_cast<int>(board.m_planes.size());
    for (int asked : {cells, cells + 6})
    {
        board.lockCellDatas = Table{{2, {{asked, asked, 1}}}};
        Relock(board, 2);
        EXPECT_EQ(static_cast<int>(LockedCells(board).size()), cells);
        std::set<Node*> listed;
        for (const Ref<Node>& node : board.LockedPlanes())
        {
            listed.insert(node.Get());
        }
        EXPECT_EQ(static_cast<int>(listed.size()), cells);
        EXPECT_EQ(static_cast<int>(board.LockedPlanes().size()), cells);
    }
}

TEST(Locks, ALevelStartListsExactlyItsLockedCellsEachWithItsOwnOverlay)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", 6);
    GameFixture f(4, store);
    f.driver.StepFrames(2); // the level set-up locks, the next frame lays the overlays out
    PlaneManager& board = f.Board();
    ASSERT_EQ(board.LockedPlanes().size(), 3u); // the level-6 row of the game's table
    std::set<Material*> materials;
    for (const auto& plane : board.m_planes)
    {
        bool listed = Listed(board, *plane);
        EXPECT_EQ(plane->m_state, listed ? PlaneState::Locked : PlaneState::Empty);
        EXPECT_EQ(plane->LockLevel(), listed ? 1 : 0);
        EXPECT_EQ(plane->m_lockBtn->Parent()->ActiveSelf(), listed);
        if (listed)
        {
            // The shown button stands over its cell on screen.
            Vec2 over = f.ScreenOf(plane->GetNode().WorldPosition());
            EXPECT_NEAR(plane->m_lockBtn->WorldPosition().x, over.x, 0.5f);
            EXPECT_NEAR(plane->m_lockBtn->WorldPosition().y, over.y, 0.5f);
        }
        auto* image = plane->m_lockBtn->GetComponent<Image>();
        EXPECT_EQ(image->material, plane->m_lockMat);
        EXPECT_EQ(plane->m_lockMat->GetFloat(materialFloats::kProgress), 0);
        materials.insert(plane->m_lockMat.get());
    }
    EXPECT_EQ(materials.size(), board.m_planes.size());

    // A retry of the level draws its locks afresh.
    std::set<std::set<Node*>> draws;
    for (int i = 0; i < 4; ++i)
    {
        std::set<Node*> draw;
        for (const Ref<Node>& node : board.LockedPlanes())
        {
            draw.insert(node.Get());
        }
        EXPECT_EQ(draw.size(), 3u);
        draws.insert(draw);
        f.Game().Reload();
    }
    EXPECT_GT(draws.size(), 1u);
}

TEST(Locks, TheFirstLevelLocksNothing)
{
    GameFixture f;
    f.driver.StepFrames(1);
    EXPECT_TRUE(f.Board().LockedPlanes().empty());
    EXPECT_TRUE(LockedCells(f.Board()).empty());
}

TEST(Locks, TheLockButtonOffersTheAdvertisementOnceAndItsRewardOpensTheCellForADrop)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", 2);
    GameFixture f(2, store);
    // Every cell locked at every level start, so the same cell is locked three times over.
    f.Board().lockCellDatas = Table{{2, {{24, 24, 1}}}};
    f.driver.StepFrames(1);
    f.Game().Reload();
    f.Game().Reload();
    f.OpenLevel();
    f.driver.RunSeconds(0.6f); // the tray slides in
    PlaneBase& cell = f.Cell(11);
    ASSERT_EQ(cell.m_state, PlaneState::Locked);
    ASSERT_EQ(f.Tray().tilesHolders.size(), 3u);

    TilesHolder& stack = *f.Tray().tilesHolders[0];
    f.Drag(stack, cell);
    EXPECT_EQ(cell.m_state, PlaneState::Locked); // a locked cell takes no stack
    EXPECT_EQ(f.Tray().tilesHolders.size(), 3u);

    int plays = EffectPlays(f);
    Tap(f, *cell.m_lockBtn);
    EXPECT_EQ(EffectPlays(f), plays + 1);        // one "Click": one call however often the cell was locked
    EXPECT_EQ(cell.m_state, PlaneState::Locked); // nothing opens before the reward

    ASSERT_TRUE(f.host.GetAdsManager().getVedioAdRewardEvent);
    f.host.GetAdsManager().getVedioAdRewardEvent();
    EXPECT_EQ(cell.m_state, PlaneState::Empty);
    EXPECT_EQ(cell.LockLevel(), 0);
    EXPECT_FALSE(cell.m_lockBtn->Parent()->ActiveSelf());
    EXPECT_FALSE(Listed(f.Board(), cell));
    EXPECT_EQ(f.Board().LockedPlanes().size(), 23u);
    EXPECT_THAT(f.events.events, ::testing::Contains("20"));

    f.Drag(stack, cell);
    EXPECT_EQ(cell.m_state, PlaneState::Occupied);
    EXPECT_EQ(cell.m_tilesHolder.Get(), &stack);
    EXPECT_EQ(stack.groundTile.Get(), &cell.GetNode());
    EXPECT_EQ(f.Tray().tilesHolders.size(), 2u);
}

TEST(Locks, AnUnlockWithoutACellOpensARandomListedOneAndAHigherLevelStaysListed)
{
    GameFixture f;
    PlaneManager& board = f.Board();
    board.lockCellDatas = Table{{2, {{3, 3, 1}}}};
    Relock(board, 2);
    board.UnlockGroundCell(nullptr);
    EXPECT_EQ(board.LockedPlanes().size(), 2u);
    EXPECT_EQ(LockedCells(board).size(), 2u);
    for (PlaneBase* cell : LockedCells(board))
    {
        EXPECT_TRUE(Listed(board, *cell));
    }

    // A cell of lock level 2 opens fully but keeps its place in the list until the next level start.
    board.lockCellDatas = Table{{2, {{1, 1, 2}}}};
    Relock(board, 2);
    PlaneBase& cell = *LockedCells(board).at(0);
    board.UnlockGroundCell(&cell.GetNode());
    EXPECT_EQ(cell.m_state, PlaneState::Empty);
    EXPECT_EQ(cell.LockLevel(), 0);
    EXPECT_TRUE(Listed(board, cell));
    Relock(board, 2);
    EXPECT_EQ(board.LockedPlanes().size(), 1u);
}

// The buttons a player can press on a level-2 board with a locked cell, once the tray is in, in scene order:
// the same in every game of the same seed.
std::vector<Button*> PressableButtons(GameFixture& f)
{
    std::vector<Button*> buttons;
    for (Button* button : f.scene.FindObjectsOfType<Button>())
    {
        if (button->GetNode().ActiveInHierarchy() && button->interactable)
        {
            buttons.push_back(button);
        }
    }
    return buttons;
}

std::unique_ptr<GameFixture> LevelTwo()
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt("Level", 2);
    auto f = std::make_unique<GameFixture>(2, store);
    f->OpenLevel();
    f->driver.RunSeconds(0.6f); // the tray slides in
    return f;
}

void TapCentre(GameFixture& f, const UiElement& control)
{
    const UiElement::Rect r = control.ScreenRect();
    const Vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    f.scene.GetInput().PointerDown(centre);
    f.scene.GetInput().PointerUp(centre);
    f.driver.StepFrames(1);
}

// Nothing starts a rewarded advertisement unless what was pressed shows the video mark: the lock button
// included, which offers one for opening its cell.
TEST(Locks, EveryButtonThatOffersARewardedAdvertisementShowsTheVideoMark)
{
    const std::unique_ptr<GameFixture> first = LevelTwo();
    ASSERT_FALSE(first->Board().LockedPlanes().empty());
    const std::size_t count = PressableButtons(*first).size();
    int offers = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::unique_ptr<GameFixture> f = LevelTwo();
        Button& button = *PressableButtons(*f).at(i);
        SCOPED_TRACE(button.GetNode().Name());
        AdsManager& ads = f->host.GetAdsManager();
        ads.getVedioAdRewardEvent = nullptr;
        TapCentre(*f, button);
        if (!ads.getVedioAdRewardEvent)
        {
            continue;
        }
        ++offers;
        const Node* badge = button.GetNode().FindChild(childNames::kVideoBadge);
        ASSERT_NE(badge, nullptr) << "no video mark on a button that offers an advertisement";
        EXPECT_TRUE(badge->ActiveInHierarchy());
        const auto* mark = badge->GetComponent<Image>();
        ASSERT_TRUE(mark && mark->sprite);
        EXPECT_EQ(mark->sprite->icon, icons::kVideo);
        EXPECT_GT(mark->color.a, 0.9f);
    }
    EXPECT_GE(offers, 4) << "the three item buttons and the lock";
}
