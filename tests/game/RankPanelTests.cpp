#include "RankFixture.h"

#include <gtest/gtest.h>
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
    game.driver.StepFrames(1);
    game.scene.GetInput().PointerUp(centre);
    game.driver.StepFrames(1);
}

TEST(RankPanelTest, RowsKeepTheTableOrderNotTheScoreOrder)
{
    RankFixture f;
    f.Open(f.Panel());

    struct Expected
    {
        int index;
        const char* name;
        const char* score;
    };
    for (const Expected& e : {Expected{0, "Player_1", "9850"}, Expected{1, "Player_2", "3200"},
                              Expected{4, "Player_5", "15000"}, Expected{6, "Player_7", "0"}})
    {
        RankItem* row = ShownRow(f.List(), e.index);
        ASSERT_NE(row, nullptr) << e.name;
        EXPECT_EQ(row->rankText->text, std::to_string(e.index + 1));
        EXPECT_EQ(row->nameText->text, e.name);
        EXPECT_EQ(row->scoreText->text, e.score);
    }
    f.Scroll().SetScrollOffset(1400);
    RankItem* last = ShownRow(f.List(), 19);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nameText->text, "Player_20");
    EXPECT_EQ(last->scoreText->text, "5700");
}

// Before any picture has arrived (and for good offline) each row shows its name's initial on a colour that
// follows the name, and nothing covers it.
TEST(RankPanelTest, RowsShowAGeneratedAvatarUntilAPictureArrives)
{
    RankFixture f;
    f.Open(f.Panel());
    std::set<std::string> colours;
    for (RankItem* row : ShownRows(f.List()))
    {
        SCOPED_TRACE(row->nameText->text);
        EXPECT_EQ(row->avatarInitial->text, "P");
        EXPECT_GT(row->avatarBack->color.a, 0.9f);
        ASSERT_TRUE(row->avatarImage->sprite && row->avatarImage->sprite->texture);
        EXPECT_EQ(row->avatarImage->sprite->texture->rgba[3], 0) << "the placeholder picture is clear";
        Color c = row->avatarBack->color;
        colours.insert(std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
    }
    EXPECT_GT(colours.size(), 3u) << "names get colours of their own";
}

// Checked again after the row views have been reused for other ranks.
void ExpectTopRankBackgrounds(const RecyclableRankList& list)
{
    for (RankItem* row : ShownRows(list))
    {
        SCOPED_TRACE("rank " + std::to_string(row->Index() + 1));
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

    for (const float offset : {700.0f, 1400.0f, 300.0f, 0.0f})
    {
        f.Scroll().SetScrollOffset(offset);
        ExpectTopRankBackgrounds(f.List());
    }
    EXPECT_EQ(ShownIndices(f.List()).front(), 0);
}

TEST(RankPanelTest, ThePlayersRowIsASampleRowDrawnAgainOnEveryFill)
{
    RankFixture f;
    f.Open(f.Panel());
    std::set<std::string> ranks;
    for (int fill = 0; fill < 40; ++fill)
    {
        f.Panel().SetRankListData();
        const RankItem& self = f.Self();
        const int rank = std::stoi(self.rankText->text);
        EXPECT_GE(rank, 1);
        EXPECT_LE(rank, 20);
        EXPECT_EQ(self.Index(), rank - 1);
        EXPECT_EQ(self.nameText->text, "Player_" + self.rankText->text);
        ranks.insert(self.rankText->text);
    }
    EXPECT_GT(ranks.size(), 1u);
}

TEST(RankPanelTest, TheCloseButtonHidesThePanelAndTheGroupPanelFillsItselfWhenOpened)
{
    RankFixture f;
    f.Open(f.Panel());
    ASSERT_TRUE(f.Panel().GetNode().ActiveInHierarchy());
    Click(f.game, *f.Panel().closeBtn);
    EXPECT_FALSE(f.Panel().GetNode().ActiveSelf());

    RankPanel& group = f.GroupPanel();
    f.Open(group);
    EXPECT_EQ(ShownIndices(*group.rankList), Indices(0, 11));
    EXPECT_EQ(group.selfRankItem->nameText->text, "Player_" + group.selfRankItem->rankText->text);
    Click(f.game, *group.closeBtn);
    EXPECT_FALSE(group.GetNode().ActiveSelf());
}

struct UrlCase
{
    const char* name;
    std::string service;
    std::string background;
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
