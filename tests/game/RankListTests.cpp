/*
 * Checks that the scrolling leaderboard list shows the right rows while it reuses a fixed set of
 * 22 row views. Each test builds its own game and opens the panel first, because the panel's own
 * first fill would otherwise replace the test's rows. Three tests then put numbered rows in the
 * list, and the other two keep the leaderboard's rows. The helpers work out from the offset which
 * rows must be in view and compare them with the indices, texts and positions of the active views.
 * The last test also counts requests, to show that scrolling keeps views instead of refilling
 * them.
 */
#include "RankFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace tessera::testing
{
namespace
{

// These two sizes repeat the scene's layout, so the expected rows are worked out apart from the
// list's own arithmetic. The first test compares the viewport height with the real scroll view.
constexpr float kRowHeight = 120;
constexpr float kViewportHeight = 1000;

// The empty address means that no row starts a download. Scores rise from 10 while ranks follow
// the given order, so Row_1 stands first with the lowest score and the list is seen not to sort.
std::vector<RankData> Rows(int count)
{
    std::vector<RankData> rows;
    for (int i = 1; i <= count; ++i)
    {
        rows.emplace_back("Row_" + std::to_string(i), "", i * 10);
    }
    return rows;
}

// Every row that the viewport shows at least in part, at the given scroll offset.
std::vector<int> RowsInViewport(float offset, int rowCount)
{
    const int first = static_cast<int>(offset / kRowHeight);
    // The 1 taken off leaves out a row that only touches the lower edge: at offset 80 the view
    // ends at 1080, where row 9 begins, and 1079 / 120 still gives row 8. The cap keeps a short
    // list from naming rows it lacks.
    const int last = std::min(rowCount - 1, static_cast<int>((offset + kViewportHeight - 1) / kRowHeight));
    return Indices(first, last + 1);
}

bool ShowsAll(const RecyclableRankList& list, const std::vector<int>& wanted)
{
    // More rows may be shown than wanted: at offset 0 the viewport touches rows 0 to 8 while the
    // window holds 0 to 10. The subset test needs both lists in ascending order, which the helpers
    // provide.
    const std::vector<int> shown = ShownIndices(list);
    return std::includes(shown.begin(), shown.end(), wanted.begin(), wanted.end());
}

void ExpectWellFormedRows(const RecyclableRankList& list, const std::string& namePrefix)
{
    const std::vector<int> shown = ShownIndices(list);
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "a row is shown twice";
    for (RankItem* row : ShownRows(list))
    {
        const std::string rank = std::to_string(row->Index() + 1);
        EXPECT_EQ(row->rankText->text, rank);
        EXPECT_EQ(row->nameText->text, namePrefix + rank);
        // Rows hang down from the top of the content, so row 3 belongs at -360 wherever the list
        // is scrolled.
        EXPECT_FLOAT_EQ(row->GetNode().LocalPosition().y, -kRowHeight * static_cast<float>(row->Index()));
    }
}

TEST(RankListTest, ShowsAWindowOfElevenRowsFromAPoolOfTwentyTwo)
{
    RankFixture f;
    ASSERT_FLOAT_EQ(f.Scroll().size.y, kViewportHeight);
    f.Open(f.Panel());
    RecyclableRankList& list = f.List();
    list.UpdateRankData(Rows(20));

    EXPECT_EQ(RowViews(list).size(), 22u);
    EXPECT_EQ(ShownIndices(list), Indices(0, 11));
    EXPECT_FLOAT_EQ(list.contentRoot->size.y, 2400);
    EXPECT_FLOAT_EQ(f.Scroll().contentHeight, 2400);
    ExpectWellFormedRows(list, "Row_");
}

TEST(RankListTest, ScrollingBackAndForthShowsEveryVisibleRowWithoutNewRowViews)
{
    RankFixture f;
    f.Open(f.Panel());
    RecyclableRankList& list = f.List();
    list.UpdateRankData(Rows(20));

    std::vector<float> offsets;
    for (int pass = 0; pass < 2; ++pass)
    {
        // Neither 35 nor 45 divides the row height, so the offsets cut rows at many different
        // places. The second pass runs over views that the first has already recycled.
        for (float offset = 0; offset <= 1400; offset += 35)
        {
            offsets.push_back(offset);
        }
        for (float offset = 1400; offset >= 0; offset -= 45)
        {
            offsets.push_back(offset);
        }
    }
    for (const float offset : offsets)
    {
        f.Scroll().SetScrollOffset(offset);
        f.game.driver.StepFrames(1);
        SCOPED_TRACE("offset " + std::to_string(offset));

        const std::vector<int> shown = ShownIndices(list);
        ASSERT_FALSE(shown.empty());
        // With 20 rows and a window of eleven, index 9 is the last place the window can start; a
        // later start would leave it short of rows.
        EXPECT_LE(shown.front(), 9);
        EXPECT_TRUE(ShowsAll(list, RowsInViewport(offset, 20)));
        ExpectWellFormedRows(list, "Row_");
        ASSERT_EQ(RowViews(list).size(), 22u);
    }

    // Past the end the view stops at the last row, with the window on the last eleven rows.
    f.Scroll().SetScrollOffset(5000);
    EXPECT_FLOAT_EQ(f.Scroll().ScrollOffset(), 1400);
    EXPECT_EQ(ShownIndices(list), Indices(9, 20));
}

TEST(RankListTest, DraggingTheListScrollsItsRows)
{
    RankFixture f;
    f.Open(f.Panel());
    const UiElement::Rect rect = f.Scroll().ScreenRect();
    // The drag covers 600 units, so it starts 300 to one side of the middle and ends 300 to the
    // other, inside the 1000 high view all the way.
    const Vec2 start{(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2 - 300};
    const float contentYBefore = f.List().contentRoot->GetNode().LocalPosition().y;

    Input& input = f.game.scene.GetInput();
    input.PointerDown(start);
    f.game.driver.StepFrames(1);
    for (int step = 1; step <= 10; ++step)
    {
        input.PointerMove({start.x, start.y + 60.0f * static_cast<float>(step)});
        f.game.driver.StepFrames(1);
    }
    input.PointerUp({start.x, start.y + 600});
    f.game.driver.StepFrames(1);

    EXPECT_NEAR(f.Scroll().ScrollOffset(), 600, 0.01);
    EXPECT_NEAR(f.List().contentRoot->GetNode().LocalPosition().y - contentYBefore, 600, 0.01);
    EXPECT_TRUE(ShowsAll(f.List(), RowsInViewport(600, 20)));
    EXPECT_TRUE(f.Panel().GetNode().ActiveSelf()) << "a drag is no click";
}

struct DataCase
{
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    int rowCount;
    float offsetAfter; // the view was at 1400 in the leaderboard's rows; a shorter content pulls it back
    std::vector<int> shown;
};

void PrintTo(const DataCase& c, std::ostream* out)
{
    *out << c.name;
}

class RankListDataTest : public ::testing::TestWithParam<DataCase>
{
};

TEST_P(RankListDataTest, NewDataAfterScrollingToTheEndShowsTheRowsInView)
{
    const DataCase& c = GetParam();
    RankFixture f;
    f.Open(f.Panel());
    f.Scroll().SetScrollOffset(1400);

    // No frame is stepped after this call or after the scrolling below, so the list has to bring
    // its rows up to date within the calls themselves.
    f.List().UpdateRankData(Rows(c.rowCount));

    EXPECT_FLOAT_EQ(f.Scroll().ScrollOffset(), c.offsetAfter);
    EXPECT_FLOAT_EQ(f.List().contentRoot->size.y, kRowHeight * static_cast<float>(c.rowCount));
    EXPECT_EQ(ShownIndices(f.List()), c.shown);
    ExpectWellFormedRows(f.List(), "Row_");
    EXPECT_EQ(RowViews(f.List()).size(), 22u);

    // Nothing to scroll, or scrolling within the short list, keeps the same rows.
    f.Scroll().SetScrollOffset(5000);
    // For an empty list the expected rows are empty too, and an empty set is contained in whatever
    // is shown. That case therefore needs its own check that no row is left.
    if (c.rowCount > 0)
    {
        EXPECT_TRUE(ShowsAll(f.List(), RowsInViewport(f.Scroll().ScrollOffset(), c.rowCount)));
    }
    else
    {
        EXPECT_TRUE(ShownRows(f.List()).empty());
    }
}

// The offset left is the content height less the viewport, and never below 0: 15 rows give 1800 -
// 1000 = 800, eleven give 320, and five (600 high) fit whole. The window then takes the last
// eleven rows, or all of them if there are fewer.
INSTANTIATE_TEST_SUITE_P(RowCounts, RankListDataTest,
                         ::testing::Values(DataCase{"Empty", 0, 0, {}},
                                           DataCase{"FewerRowsThanTheWindow", 5, 0, Indices(0, 5)},
                                           DataCase{"ExactlyTheWindow", 11, 320, Indices(0, 11)},
                                           DataCase{"MoreRowsThanTheWindow", 15, 800, Indices(4, 15)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessera::testing

namespace tessera::testing
{
namespace
{

// Which view shows each row, by row index.
std::map<int, const RankItem*> ViewsByRow(const RecyclableRankList& list)
{
    std::map<int, const RankItem*> views;
    for (RankItem* row : ShownRows(list))
    {
        views[row->Index()] = row;
    }
    return views;
}

TEST(RankListTest, ARowThatStaysInTheWindowKeepsItsViewAndIsNotDownloadedAgain)
{
    RankFixture f;
    f.Open(f.Panel());
    ASSERT_TRUE(f.StepUntil([&] { return f.DownloadsSettled(); }));
    // Down one row at a time to the end and back up again.
    std::vector<float> offsets;
    for (float offset = kRowHeight; offset <= 1400; offset += kRowHeight)
    {
        offsets.push_back(offset);
    }
    // The way down ends at 1320 and the way up begins at 1280, so the turn moves by 40 and the
    // later steps by a full row.
    for (float offset = 1400 - kRowHeight; offset >= 0; offset -= kRowHeight)
    {
        offsets.push_back(offset);
    }
    for (const float offset : offsets)
    {
        SCOPED_TRACE("offset " + std::to_string(offset));
        const std::map<int, const RankItem*> before = ViewsByRow(f.List());
        const std::size_t requestsBefore = f.avatars->Requests().size();
        f.Scroll().SetScrollOffset(offset);
        f.game.driver.StepFrames(1);
        int kept = 0;
        for (const auto& [row, view] : ViewsByRow(f.List()))
        {
            if (auto was = before.find(row); was != before.end())
            {
                EXPECT_EQ(view, was->second) << "row " << row;
                ++kept;
            }
        }
        // A move of at most one row should replace few of the eleven views; two may change before
        // this fails.
        EXPECT_GE(kept, 9);
        // Waiting here gives each step's requests to that step. The count below is a limit and not
        // an exact number, since the player's row can enter the window without having a picture to
        // fetch.
        ASSERT_TRUE(f.StepUntil([&] { return f.DownloadsSettled(); }));
        // Only rows that entered the window are downloaded.
        EXPECT_LE(f.avatars->Requests().size() - requestsBefore, before.size() - static_cast<std::size_t>(kept));
    }
}

} // namespace
} // namespace tessera::testing
