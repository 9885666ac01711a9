/*
 * Checks what the leaderboard panels show to the player: row order and ranks, the player's own
 * score, titles, generated avatars, top rank backgrounds, closing, and the addresses of the sample
 * avatars. Most tests open a panel in the real scene and read the texts and images of its row
 * views. The player's score travels through the store, so a test sets it by seeding a store before
 * the game is built, or earns it by playing and then starts a second game on the same store. The
 * address tests call a plain function and need no scene.
 */
#include "RankFixture.h"
#include "Scripts/SceneContract.h"
#include "Scripts/StoreKeys.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace tessera::testing
{
namespace
{

void Click(GameFixture& game, const UiElement& element)
{
    const UiElement::Rect rect = element.ScreenRect();
    const Vec2 centre{(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
    game.scene.GetInput().PointerDown(centre);
    // Press and release fall in separate frames, so the game handles each on its own. Both use the
    // same point, since movement between them could make it a drag.
    game.driver.StepFrames(1);
    game.scene.GetInput().PointerUp(centre);
    game.driver.StepFrames(1);
}

struct Row
{
    std::string rank;
    std::string name;
    std::string score;
};

// Every row of the list, read by scrolling it from top to bottom, in rank order.
std::vector<Row> AllRows(RankFixture& f)
{
    std::map<int, Row> rows;
    // With 21 rows of 120 and a view of 1000, these stops show at least rows 0 to 8, 4 to 12, 8 to
    // 16 and, with 5000 held at 1520, 12 to 20. Rows met twice overwrite themselves, as the map is
    // keyed by index.
    for (const float offset : {0.0f, 500.0f, 1000.0f, 5000.0f})
    {
        f.Scroll().SetScrollOffset(offset);
        for (RankItem* view : ShownRows(f.List()))
        {
            rows[view->Index()] = {view->rankText->text, view->nameText->text, view->scoreText->text};
        }
    }
    f.Scroll().SetScrollOffset(0);
    std::vector<Row> ordered;
    for (auto& [index, row] : rows)
    {
        ordered.push_back(row);
    }
    return ordered;
}

// The board takes the player's score from this one stored count. The value is written as given, so
// a negative one can stand for a broken store.
std::shared_ptr<MemoryStore> StoreWithScore(int tilesBurst)
{
    auto store = std::make_shared<MemoryStore>();
    store->SetInt(StoreKeys::kTilesBurst, tilesBurst);
    return store;
}

TEST(RankPanelTest, TheRowsAndThePlayerAreShownInScoreOrderWithMatchingRanks)
{
    RankFixture f(StoreWithScore(7000));
    f.Open(f.Panel());
    const std::vector<Row> rows = AllRows(f);

    ASSERT_EQ(rows.size(), 21u) << "the twenty sample rows and the player";
    std::set<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].rank, std::to_string(i + 1));
        if (i > 0)
        {
            // Equal scores may stand side by side, but their ranks still differ: the check above
            // wants each rank to be the row's position plus one.
            EXPECT_GE(std::stoi(rows[i - 1].score), std::stoi(rows[i].score));
        }
        names.insert(rows[i].name);
    }
    EXPECT_EQ(names.size(), 21u);
    EXPECT_TRUE(names.count("Player_1") && names.count("Player_20") && names.count("You"));
    EXPECT_EQ(rows.front().name, "Player_5");
    EXPECT_EQ(rows.front().score, "15000");
    EXPECT_EQ(rows.back().name, "Player_7");
    EXPECT_EQ(rows.back().score, "0");
}

struct SelfCase
{
    const char* name;
    // Without a value the game gets no store from the test and starts fresh, which differs from a
    // stored 0.
    std::optional<int> stored;
    int score;
    int rank;
};

void PrintTo(const SelfCase& c, std::ostream* out)
{
    *out << c.name;
}

class SelfRankTest : public ::testing::TestWithParam<SelfCase>
{
};

// The player's row is the player: their stored score, at the rank it earns among the sample rows, in the
// list as well as in the row of its own, on both boards.
TEST_P(SelfRankTest, ThePlayersRowStandsAtTheRankItsScoreEarns)
{
    const SelfCase& c = GetParam();
    RankFixture f(c.stored ? StoreWithScore(*c.stored) : nullptr);
    const std::string score = std::to_string(c.score);
    for (RankPanel* panel : {&f.Panel(), &f.GroupPanel()})
    {
        f.Open(*panel);
        const RankItem& self = *panel->selfRankItem;
        EXPECT_EQ(self.nameText->text, "You");
        EXPECT_EQ(self.scoreText->text, score);
        EXPECT_EQ(self.rankText->text, std::to_string(c.rank));
        EXPECT_EQ(self.Index(), c.rank - 1);
        // Closed before the next board opens, so only one is up at a time. The first board is
        // opened again below because the row reader looks at that board's list only.
        panel->GetNode().SetActive(false);
    }
    f.Open(f.Panel());
    const Row inList = AllRows(f)[static_cast<std::size_t>(c.rank - 1)];
    EXPECT_EQ(inList.name, "You");
    EXPECT_EQ(inList.score, score);
}

// A tie puts the player behind the sample rows: with 0 they come after the sample row that also
// has 0, so 21st. Eight sample rows have 7000 or more, which gives rank 9, and ten have 6800 or
// more, which gives rank 11. The stored -5 counts as 0.
INSTANTIATE_TEST_SUITE_P(Scores, SelfRankTest,
                         ::testing::Values(SelfCase{"AFreshGameIsLast", std::nullopt, 0, 21},
                                           SelfCase{"BetweenTwoRows", 7000, 7000, 9},
                                           SelfCase{"EqualScoresStayAhead", 6800, 6800, 11},
                                           SelfCase{"AboveEveryRow", 20000, 20000, 1},
                                           SelfCase{"ABrokenStoreReadsAsNothing", -5, 0, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

// The score is the tiles burst over all levels: it grows with each burst, is kept with the progress and the
// board shows it the next time it opens.
TEST(RankPanelTest, BurstTilesRaiseThePlayersScoreAndTheStoreKeepsIt)
{
    // The store is held outside the block so that it outlives the first game. That game is gone
    // before the stored count is read and the second game starts, so the score can only have come
    // through the store.
    auto store = std::make_shared<MemoryStore>();
    {
        RankFixture f(store);
        f.Open(f.Panel());
        EXPECT_EQ(f.Self().scoreText->text, "0");
        f.Panel().GetNode().SetActive(false);

        f.game.OpenLevel();
        f.game.driver.RunSeconds(0.6f); // the guided tray slides in
        PlaneBase* target = nullptr;
        // Takes the first empty neighbour of cell 11 and keeps it; later empty ones do not replace
        // it. The drop has to land next to that cell for the tiles to join up and burst.
        for (auto& cell : f.game.Cell(11).m_neibors)
        {
            target = target ? target : (cell->m_state == PlaneState::Empty ? cell.Get() : nullptr);
        }
        ASSERT_NE(target, nullptr);
        f.game.Drag(*f.game.Tray().tilesHolders.front(), *target);
        f.game.driver.RunSeconds(3.0f); // five and five of one colour burst

        // The board was already filled once with 0, so this second opening must read the score
        // anew.
        f.game.Game().ShowRankPanel();
        f.game.driver.StepFrames(2);
        EXPECT_EQ(f.Self().scoreText->text, "10");
        // Ten points pass only the sample row with 0, which moves the player from rank 21 to rank
        // 20.
        EXPECT_EQ(f.Self().rankText->text, "20");
    }
    EXPECT_EQ(store->GetInt(StoreKeys::kTilesBurst), 10);
    RankFixture again(store);
    again.Open(again.Panel());
    EXPECT_EQ(again.Self().scoreText->text, "10");
}

// Each board names what it ranks, and its title stays clear of the close button in the card's corner (the
// renderer sets a long title smaller to fit its box).
TEST(RankPanelTest, EachBoardSaysWhatItIsInATitleClearOfTheCloseButton)
{
    RankFixture f;
    std::set<std::string> titles;
    for (RankPanel* panel : {&f.Panel(), &f.GroupPanel()})
    {
        f.Open(*panel);
        const Node& card = *panel->GetNode().FindChild(childNames::kCard);
        const Text& title = *card.FindChild("Title")->GetComponent<Text>();
        SCOPED_TRACE(title.text);
        titles.insert(title.text);
        const UiElement::Rect box = title.ScreenRect();
        const UiElement::Rect close = panel->closeBtn->ScreenRect();
        const UiElement::Rect cardRect = card.GetComponent<Image>()->ScreenRect();
        // Two boxes are clear of each other once they are apart along one axis, so a single true
        // part is enough. Edges that just meet count as clear.
        EXPECT_TRUE(box.x1 <= close.x0 || box.x0 >= close.x1 || box.y1 <= close.y0 || box.y0 >= close.y1)
            << "the title runs under the close button";
        EXPECT_GE(box.x0, cardRect.x0);
        EXPECT_LE(box.x1, cardRect.x1);
        panel->GetNode().SetActive(false);
    }
    EXPECT_EQ(titles.size(), 2u);
}

// Before any picture has arrived (and for good offline) each row shows its name's initial on a colour that
// follows the name, and nothing covers it.
TEST(RankPanelTest, RowsShowAGeneratedAvatarUntilAPictureArrives)
{
    RankFixture f;
    f.Open(f.Panel());
    std::set<std::string> colours;
    // Only the one frame of the opening has run. Stepping further would let downloads finish and
    // put real pictures over the clear ones that this test looks for.
    for (RankItem* row : ShownRows(f.List()))
    {
        SCOPED_TRACE(row->nameText->text);
        // The eleven rows in view are all sample rows named Player_ and a number; the player, last
        // on a fresh game, is below the window.
        EXPECT_EQ(row->avatarInitial->text, "P");
        EXPECT_GT(row->avatarBack->color.a, 0.9f);
        ASSERT_TRUE(row->avatarImage->sprite && row->avatarImage->sprite->texture);
        EXPECT_EQ(row->avatarImage->sprite->texture->rgba[3], 0) << "the placeholder picture is clear";
        Color c = row->avatarBack->color;
        colours.insert(std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
    }
    // Different names may share a colour, so four distinct ones among the eleven rows are enough.
    EXPECT_GT(colours.size(), 3u) << "names get colours of their own";
}

// Checked again after the row views have been reused for other ranks.
void ExpectTopRankBackgrounds(const RecyclableRankList& list)
{
    for (RankItem* row : ShownRows(list))
    {
        SCOPED_TRACE("rank " + std::to_string(row->Index() + 1));
        // This must hold before a background is looked up by row index below. A failure here
        // leaves only this helper, and the calling test goes on.
        ASSERT_EQ(row->bgs.size(), 3u);
        ASSERT_NE(row->defaultBg, nullptr);
        const bool topRank = row->Index() < 3;
        EXPECT_EQ(row->bgImage->sprite, topRank ? row->bgs[static_cast<std::size_t>(row->Index())] : row->defaultBg);
        EXPECT_EQ(row->rankText->GetNode().ActiveSelf(), !topRank);
    }
}

TEST(RankPanelTest, TheFirstThreeRanksShowTheirBackgroundsInsteadOfANumber)
{
    RankFixture f;
    f.Open(f.Panel());
    ExpectTopRankBackgrounds(f.List());

    // Offset 1400 takes the top ranks well out of view, 300 brings back the third and 0 all three.
    // Views that had a plain background must then change to a special one, and the reverse.
    for (const float offset : {700.0f, 1400.0f, 300.0f, 0.0f})
    {
        f.Scroll().SetScrollOffset(offset);
        ExpectTopRankBackgrounds(f.List());
    }
    // Without row 0 in the window, the last background check could have passed without meeting a
    // top rank.
    EXPECT_EQ(ShownIndices(f.List()).front(), 0);
}

TEST(RankPanelTest, TheCloseButtonHidesThePanelAndTheGroupPanelFillsItselfWhenOpened)
{
    RankFixture f;
    f.Open(f.Panel());
    // Makes sure the panel was really open, since the check after the click would also pass for a
    // panel that never appeared.
    ASSERT_TRUE(f.Panel().GetNode().ActiveInHierarchy());
    Click(f.game, *f.Panel().closeBtn);
    EXPECT_FALSE(f.Panel().GetNode().ActiveSelf());

    RankPanel& group = f.GroupPanel();
    f.Open(group);
    EXPECT_EQ(ShownIndices(*group.rankList), Indices(0, 11));
    EXPECT_EQ(group.selfRankItem->nameText->text, "You");
    Click(f.game, *group.closeBtn);
    EXPECT_FALSE(group.GetNode().ActiveSelf());
}

struct UrlCase
{
    const char* name;
    std::string service;
    std::string background;
    // Empty when the service address must be refused; no partly built address is accepted.
    std::string url;
};

void PrintTo(const UrlCase& c, std::ostream* out)
{
    *out << c.name;
}

class SampleAvatarUrlTest : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(SampleAvatarUrlTest, BuildsOnlyAddressesOnThePlaceholderService)
{
    const UrlCase& c = GetParam();
    EXPECT_EQ(SampleAvatarUrl(c.service, c.background, "FFFFFF", 7), c.url);
}

// Accepted are http and https origins, with or without a port, and one closing slash is not
// doubled. Another scheme, a missing one, a user name, a path, a query or a space gives an empty
// result. Reserved characters in the colour are percent-encoded, so F/?#&x stays a single path
// segment, F%2F%3F%23%26x, and cannot begin a query of its own.
INSTANTIATE_TEST_SUITE_P(Services, SampleAvatarUrlTest,
                         ::testing::Values(UrlCase{"Default", RankPanel::kDefaultAvatarService, "FF6B6B",
                                                   "https://dummyimage.com/50/FF6B6B/FFFFFF?text=7"},
                                           UrlCase{"LocalWithPort", "http://127.0.0.1:8080/", "FF6B6B",
                                                   "http://127.0.0.1:8080/50/FF6B6B/FFFFFF?text=7"},
                                           UrlCase{"SegmentsAreEncoded", "https://example.test", "F/?#&x",
                                                   "https://example.test/50/F%2F%3F%23%26x/FFFFFF?text=7"},
                                           UrlCase{"OtherScheme", "ftp://example.test", "FF6B6B", ""},
                                           UrlCase{"NoScheme", "example.test", "FF6B6B", ""},
                                           UrlCase{"Credentials", "https://user@example.test", "FF6B6B", ""},
                                           UrlCase{"Path", "https://example.test/avatars", "FF6B6B", ""},
                                           UrlCase{"Query", "https://example.test?x=1", "FF6B6B", ""},
                                           UrlCase{"Space", "https://example .test", "FF6B6B", ""},
                                           UrlCase{"Empty", "", "FF6B6B", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessera::testing
