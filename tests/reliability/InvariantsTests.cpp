// The bookkeeping check behind the monkey and the simulator's --check fires: the first level at rest passes it,
// and each way a bug could break the board's bookkeeping, done to that scene, is reported with its own message.
#include "Scripts/PlaneManager.h"
#include "Scripts/Tile.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderSpawner.h"
#include "bot/Invariants.h"
#include "engine/Node.h"
#include "engine/store/MemoryStore.h"
#include "host/GameHost.h"

#include <functional>
#include <gtest/gtest.h>

namespace tessera::testing
{
namespace
{

// The first level at rest: its one stack on cell 11 and the guided tray slid in, the checker idle.
struct FirstLevel
{
    // The store lives in memory and each test builds its own scene, so one corruption cannot leak
    // into the next.
    GameHost host{std::make_unique<MemoryStore>(), std::make_unique<MemoryEventSink>(), 1,
                  LoadGameData(DefaultDataFolder())};

    // Simulated time has to pass before a case touches the scene; the test then confirms that the
    // scene has settled.
    FirstLevel() { host.Driver().RunSeconds(2.5f); }

    PlaneBase& Cell(int index) const { return *host.Board().m_planes[static_cast<std::size_t>(index)]; }
    // Goes through cell 11 on each call, so it cannot be used once that cell's stack reference has
    // been reset.
    TilesHolder& BoardStack() const { return *Cell(11).m_tilesHolder; }
    // The guided tray's second stack: six of colour 1 on two of colour 2.
    TilesHolder& TrayStack() const { return *host.Tray().tilesHolders[1]; }
    // The result of the search is dereferenced directly, so the name must be that of a node in the
    // scene.
    Node& Pool(const char* name) { return *host.GetScene().Find(name); }
};

// One way to break the scene: a name for the test, the change to make, and the exact message the
// check must return.
struct Corruption
{
    std::string name;
    std::function<void(FirstLevel&)> corrupt;
    std::string message;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a row by its name instead
// of its raw bytes.
void PrintTo(const Corruption& row, std::ostream* out)
{
    *out << row.name;
}

// Each row breaks one rule and leaves the related data as it was. For instance, moving the tray
// stack's top tile of colour 1 onto the board stack leaves that stack's recorded colour at 0,
// hence "top colour 0 differs from its top tile 1". The names become part of test names, so they
// must be unique and hold only letters, digits or underscores.
const Corruption kCorruptions[] = {
    {"CellKeepsItsStateWhenItsStackIsDropped", [](FirstLevel& f) { f.Cell(11).m_tilesHolder.Reset(); },
     "cell 11 is occupied without a stack"},
    {"StackMovesToAnotherCellThatIsNotTold", [](FirstLevel& f) { f.BoardStack().groundTile = &f.Cell(12).GetNode(); },
     "cell 11's stack stands on another cell"},
    {"CellLockedByHandBehindTheBoardsBack", [](FirstLevel& f) { f.Cell(5).m_state = PlaneState::Locked; },
     "cell 5 shows another state, lock or stack than the board's model"},
    {"StackParkedWithItsTiles",
     [](FirstLevel& f)
     {
         // Only the stack's node moves to the pool; its tile list is left filled, which is the
         // contradiction to be reported.
         f.TrayStack().GetNode().SetParent(&f.Pool("TilesHolderDestroyPool"), true);
         f.TrayStack().GetNode().SetActive(false);
     },
     "a parked stack still holds tiles"},
    {"TrayStackOnTheBoardStillInTheTray",
     [](FirstLevel& f) { f.TrayStack().GetNode().SetParent(&f.Pool("TilesHolderPool"), true); },
     "a stack is both in the tray and on the board"},
    {"TrayStackGroundedOnAnOccupiedCell", [](FirstLevel& f) { f.TrayStack().groundTile = &f.Cell(11).GetNode(); },
     "a stack names a cell that does not name it back"},
    {"EveryTileRemovedButTheStackNotRetired",
     [](FirstLevel& f)
     {
         // The tiles are reset before the list is cleared, because the loop needs the list to
         // reach them. The cell still holds the stack afterwards.
         for (auto& tile : f.BoardStack().tiles)
         {
             tile->ResetTile();
         }
         f.BoardStack().tiles.clear();
     },
     "an empty stack stands on the board without being retired"},
    {"TileJoinsAStackThatKeepsItsOldTop",
     [](FirstLevel& f) { f.TrayStack().tiles.back()->ChangeParent(f.BoardStack()); },
     "a stack's top colour 0 differs from its top tile 1"},
    {"ListedTileDestroyed",
     [](FirstLevel& f)
     {
         // The tile stays in the list after its reset, so once the frame has ended the list refers
         // to a tile that is gone.
         f.BoardStack().tiles.front()->ResetTile();
         f.host.Driver().StepFrames(1); // the tile's end comes at the end of the frame
     },
     "a stack lists a destroyed tile"},
    {"ListedTileMovedToAnotherStack",
     [](FirstLevel& f) { f.BoardStack().tiles.front()->GetNode().SetParent(&f.TrayStack().GetNode(), true); },
     "a listed tile is not a child of its stack"},
    {"TileListedTwice", [](FirstLevel& f) { f.BoardStack().tiles.push_back(f.BoardStack().tiles.front()); },
     "a tile is listed 2 times"},
    {"TileTakenOffAStackAndLeftOnTheBoard",
     [](FirstLevel& f)
     {
         // The reference is copied before pop_back, which destroys the list's own entry; the tile
         // is then put under another parent without being listed there.
         Ref<Tile> tile = f.BoardStack().tiles.back();
         f.BoardStack().tiles.pop_back();
         tile->GetNode().SetParent(&f.Pool("TilesHolderPool"), true);
     },
     "a tile is listed 0 times"},
};

class BrokenBookkeeping : public ::testing::TestWithParam<Corruption>
{
};

TEST_P(BrokenBookkeeping, IsReportedWithItsMessage)
{
    FirstLevel f;
    // These three checks establish what the rows rely on: a stack on cell 11, colour 1 on top of
    // the tray stack, and no broken rule beforehand. Without the last one, a message could come
    // from the scene and not from the corruption.
    ASSERT_EQ(f.host.Board().m_planes[11]->m_state, PlaneState::Occupied);
    ASSERT_EQ(f.TrayStack().m_colorId, 1);
    ASSERT_EQ(CheckInvariants(f.host), std::nullopt) << "the level at rest";
    GetParam().corrupt(f);
    // An empty result differs from every string, so a corruption that goes unnoticed fails here as
    // well as one reported with another message.
    EXPECT_EQ(CheckInvariants(f.host), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Corruptions, BrokenBookkeeping, ::testing::ValuesIn(kCorruptions),
                         [](const ::testing::TestParamInfo<Corruption>& info) { return info.param.name; });

} // namespace
} // namespace tessera::testing
