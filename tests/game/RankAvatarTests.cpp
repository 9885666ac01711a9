#include "RankFixture.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace tessera::testing
{
namespace
{

// The colour of the avatar's first pixel as six hexadecimal digits; empty while no picture was downloaded.
std::string AvatarColour(const RankItem& row)
{
    const SpriteRef& sprite = row.avatarImage->sprite;
    if (!sprite || !sprite->texture || sprite->texture->rgba.size() < 3)
    {
        return {};
    }
    const std::vector<std::uint8_t>& rgba = sprite->texture->rgba;
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", rgba[0], rgba[1], rgba[2]);
    return hex;
}

bool WasRequested(const RankAvatarService& avatars, const std::string& pathAndQuery)
{
    const std::vector<std::string>& requests = avatars.Requests();
    return std::find(requests.begin(), requests.end(), pathAndQuery) != requests.end();
}

// An open leaderboard whose first downloads have all finished.
struct OpenRankFixture : RankFixture
{
    OpenRankFixture()
    {
        Open(Panel());
        EXPECT_TRUE(StepUntil([this] { return DownloadsSettled(); }));
    }

    bool AvatarRoutineEnds(const RankItem& row)
    {
        return StepUntil([&row] { return !row.loadAvatarCoroutine.IsRunning(); });
    }
};

TEST(RankAvatarTest, EveryShownRowGetsItsOwnAvatarFromThePlaceholderService)
{
    OpenRankFixture f;

    EXPECT_TRUE(WasRequested(*f.avatars, "/50/FF6B6B/FFFFFF?text=1"));
    EXPECT_TRUE(WasRequested(*f.avatars, "/50/FFEEAD/000000?text=5"));
    // The eleven rows in view, each fetched once; the player (last on a fresh game) has no picture to fetch.
    EXPECT_EQ(f.avatars->Requests().size(), 11u);

    std::map<std::string, std::string> backgroundByText;
    for (const std::string& request : f.avatars->Requests())
    {
        const std::size_t text = request.find("?text=");
        ASSERT_NE(text, std::string::npos) << request;
        backgroundByText[request.substr(text + 6)] = request.substr(4, 6);
    }
    for (const RankItem* row : ShownRows(f.List()))
    {
        SCOPED_TRACE(row->nameText->text);
        ASSERT_NE(row->avatarImage->sprite->texture, nullptr);
        EXPECT_EQ(row->avatarImage->sprite->texture->width, 50);
        EXPECT_EQ(row->avatarImage->sprite->texture->height, 50);
        EXPECT_EQ(AvatarColour(*row), backgroundByText[row->nameText->text.substr(std::string("Player_").size())]);
        EXPECT_FALSE(row->loadAvatarCoroutine.IsRunning());
    }
    // The player's row keeps its generated avatar: the template's clear picture over it.
    const RankItem& self = f.Self();
    EXPECT_EQ(self.nameText->text, "You");
    ASSERT_NE(self.avatarImage->sprite->texture, nullptr);
    EXPECT_EQ(self.avatarImage->sprite->texture->rgba[3], 0);
    EXPECT_FALSE(self.loadAvatarCoroutine.IsRunning());
}

// A row view reused for the player's row, which has no picture, drops the picture of the row it showed.
TEST(RankAvatarTest, ARowViewReusedForThePlayerShowsNoOtherPlayersPicture)
{
    OpenRankFixture f;
    RankItem& row = *ShownRow(f.List(), 0);
    ASSERT_EQ(row.avatarImage->sprite->texture->width, 50);
    row.Initialize(RankData(RankPanel::kPlayerName, "", 0), 1);
    ASSERT_NE(row.avatarImage->sprite->texture, nullptr);
    EXPECT_EQ(row.avatarImage->sprite->texture->rgba[3], 0);
    EXPECT_EQ(row.avatarInitial->text, "Y");
}

// The placeholder service answers in whatever format the address names, GIF without one: each becomes the avatar.
TEST(RankAvatarTest, EveryPictureFormatOfTheServiceBecomesTheAvatar)
{
    OpenRankFixture f;
    RankItem& self = f.Self();
    for (const char* extension : {"", ".gif", ".png", ".jpg"})
    {
        SCOPED_TRACE(extension);
        self.Initialize(
            RankData("Player_2", f.avatars->Url(std::string("/50/4ECDC4/FFFFFF") + extension + "?text=2"), 3200), 2);
        ASSERT_TRUE(f.AvatarRoutineEnds(self));
        ASSERT_NE(self.avatarImage->sprite->texture, nullptr);
        EXPECT_EQ(self.avatarImage->sprite->texture->width, 50);
        const std::vector<std::uint8_t>& rgba = self.avatarImage->sprite->texture->rgba;
        EXPECT_NEAR(rgba[0], 0x4E, 4);
        EXPECT_NEAR(rgba[1], 0xCD, 4);
        EXPECT_NEAR(rgba[2], 0xC4, 4);
        self.avatarImage->sprite = nullptr;
    }
}

struct FailureCase
{
    const char* name;
    std::string pathAndQuery;
    double totalTimeoutSeconds;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class RankAvatarFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(RankAvatarFailureTest, KeepsThePreviousAvatar)
{
    const FailureCase& c = GetParam();
    OpenRankFixture f;
    ASSERT_GT(f.avatars->HugePictureBytes(), AvatarDownloadOptions().maxBytes);
    RankItem& self = f.Self();
    self.Initialize(RankData("Player_2", f.avatars->Url("/50/4ECDC4/FFFFFF?text=2"), 3200), 2);
    ASSERT_TRUE(f.AvatarRoutineEnds(self));
    ASSERT_EQ(AvatarColour(self), "4ECDC4");
    const SpriteRef before = self.avatarImage->sprite;

    self.avatarDownload.totalTimeoutSeconds = c.totalTimeoutSeconds;
    self.Initialize(RankData("Player_2", f.avatars->Url(c.pathAndQuery), 3200), 2);
    ASSERT_TRUE(self.loadAvatarCoroutine.IsRunning());
    ASSERT_TRUE(f.AvatarRoutineEnds(self));

    EXPECT_TRUE(WasRequested(*f.avatars, c.pathAndQuery));
    EXPECT_EQ(self.avatarImage->sprite, before);
    EXPECT_EQ(self.nameText->text, "Player_2");
}

INSTANTIATE_TEST_SUITE_P(Downloads, RankAvatarFailureTest,
                         ::testing::Values(FailureCase{"NotFound", "/missing", 10},
                                           FailureCase{"NotAPicture", "/text", 10},
                                           FailureCase{"OverTheSizeCap", "/huge", 10},
                                           FailureCase{"StalledServer", "/held?color=00FF00", 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RankAvatarTest, ARowRecycledMidDownloadNeverReceivesThatAvatar)
{
    OpenRankFixture f;
    std::vector<RankData> rows;
    for (int i = 1; i <= 20; ++i)
    {
        rows.emplace_back("Held_" + std::to_string(i), f.avatars->Url("/held?color=00FF00"), i);
    }
    f.List().UpdateRankData(rows);
    const std::vector<RankItem*> firstWindow = ShownRows(f.List());
    ASSERT_EQ(firstWindow.size(), 11u);
    std::map<RankItem*, SpriteRef> before;
    for (RankItem* row : firstWindow)
    {
        before[row] = row->avatarImage->sprite;
    }
    ASSERT_EQ(f.avatars->HeldCount(), 11u);

    // The first window scrolls out, all but its last two rows, which stay in the window on rows 9 to 19; the
    // rows that left go back to the pool while their downloads are still held.
    f.Scroll().SetScrollOffset(1400);
    std::vector<RankItem*> left;
    std::copy_if(firstWindow.begin(), firstWindow.end(), std::back_inserter(left),
                 [](RankItem* row) { return row->Index() < 9; });
    ASSERT_EQ(left.size(), 9u);
    for (RankItem* row : left)
    {
        EXPECT_FALSE(row->GetNode().ActiveSelf());
        EXPECT_FALSE(row->loadAvatarCoroutine.IsRunning());
    }
    // Their transfers are dropped while the service still holds them; only the new window's stay pending.
    EXPECT_TRUE(f.StepUntil([&f] { return f.client.PendingCount() == ShownRows(f.List()).size(); }));
    EXPECT_EQ(f.avatars->HeldCount(), ShownRows(f.List()).size());
    EXPECT_EQ(f.avatars->Requests().size(), 11u + 20u);
    f.avatars->ReleaseHeld();
    ASSERT_TRUE(f.StepUntil([&f] { return f.DownloadsSettled(); }));
    f.game.driver.StepFrames(10);

    for (RankItem* row : left)
    {
        EXPECT_EQ(row->avatarImage->sprite, before[row]) << row->nameText->text;
    }
    // The rows that took their place did receive the late answers.
    for (RankItem* row : ShownRows(f.List()))
    {
        EXPECT_EQ(AvatarColour(*row), "00FF00") << row->nameText->text;
    }
}

TEST(RankAvatarTest, ARowInitialisedAgainMidDownloadShowsOnlyTheNewAvatar)
{
    OpenRankFixture f;
    RankItem& self = f.Self();
    self.Initialize(RankData("Player_3", f.avatars->Url("/held?color=00FF00"), 7850), 3);
    ASSERT_EQ(f.avatars->HeldCount(), 1u);
    self.Initialize(RankData("Player_4", f.avatars->Url("/50/96CEB4/FFFFFF?text=4"), 7850), 4);
    ASSERT_TRUE(f.AvatarRoutineEnds(self));
    EXPECT_EQ(AvatarColour(self), "96CEB4");

    EXPECT_EQ(f.avatars->HeldCount(), 0u);
    f.avatars->ReleaseHeld();
    ASSERT_TRUE(f.StepUntil([&f] { return f.DownloadsSettled(); }));
    f.game.driver.StepFrames(10);
    EXPECT_EQ(AvatarColour(self), "96CEB4");
}

TEST(RankAvatarTest, RowsFilledWhileThePanelIsClosedShowTheirTextsButStartNoDownload)
{
    OpenRankFixture f;
    const std::size_t requestsBefore = f.avatars->Requests().size();
    f.Panel().GetNode().SetActive(false);

    // The leaderboard button's delayed fill may land after the player has closed the panel again.
    f.Panel().SetRankListData();
    EXPECT_EQ(ShownIndices(f.List()), Indices(0, 11));
    EXPECT_EQ(ShownRow(f.List(), 0)->nameText->text, "Player_5");
    EXPECT_EQ(f.Self().nameText->text, "You");
    std::vector<RankItem*> rows = RowViews(f.List());
    rows.push_back(&f.Self());
    for (const RankItem* row : rows)
    {
        EXPECT_FALSE(row->loadAvatarCoroutine.IsRunning());
    }
    f.game.driver.StepFrames(50);
    EXPECT_EQ(f.avatars->Requests().size(), requestsBefore);
    EXPECT_EQ(f.client.PendingCount(), 0u);

    // Opened and filled again, the rows download once more.
    f.Panel().GetNode().SetActive(true);
    f.Panel().SetRankListData();
    ASSERT_TRUE(f.StepUntil([&f] { return f.DownloadsSettled(); }));
    EXPECT_EQ(f.avatars->Requests().size(), requestsBefore + 11);
}

} // namespace
} // namespace tessera::testing
