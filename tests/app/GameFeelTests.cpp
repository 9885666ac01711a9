// The game's moments as the player sees them in the real client: bursts, combos, the reward's coins, the win
// card, read back from the rendered frame while the bot plays.

#include "ClientFixture.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderSpawner.h"
#include "Scripts/TipsManager.h"
#include "Seeing.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <string>

namespace tessera::app::testing
{
namespace
{

constexpr Rgb kGold{252, 194, 51};
constexpr Rgb kComboBadge{140, 51, 217};

GameManager& Game(Scene& scene)
{
    return *scene.FindObjectOfType<GameManager>();
}

ClientOptions BotAtLevel(const std::filesystem::path& data, int level, int width = 720, int height = 1280)
{
    SqliteStore::Open((data / "store.sqlite").string())->SetInt("Level", level);
    ClientOptions options = TestOptions(data);
    options.autoplay = true;
    options.width = width;
    options.height = height;
    return options;
}

// Plays on the real client's game, as the bot and the player do.
struct FeelTest : ClientTest
{
    // Fills the progress bar, as the last token's landing does, and claims the level's reward without an
    // advertisement once its panel is up.
    bool ClaimTheReward(GameManager& game)
    {
        game.IncreaseLevelSlider(game.slider->maxValue);
        if (!RunUntil([&] { return game.m_rewardPanel->ActiveInHierarchy(); }, 3))
        {
            return false;
        }
        game.OnRewardClaimClicked(false);
        return true;
    }
};

int NearColour(const Picture& picture, Vec2 centre, float radius, Rgb colour, int tolerance)
{
    return picture.Count(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius,
                         [&](Rgb c) { return Distance(c, colour) < tolerance; });
}

TEST_F(ClientTest, ABurstSpraysItsTilesAndFloatsTheAmountTheProgressBarThenGains)
{
    Open(BotAtLevel(m_data.Path(), 1));
    GameManager& game = Game(GetScene());
    const GameFeel& feel = m_client->Feel();
    ASSERT_TRUE(RunUntil([&] { return feel.Particles() > 0; }, 60)) << "the bot bursts a run";
    float before = game.GetProgress().TargetValue();
    RunSeconds(0.2f);
    Picture picture = Render();

    const GameFeel::Burst burst = feel.LastBurst();
    ASSERT_GE(burst.amount, 10);
    EXPECT_EQ(feel.FloatingLabels().back().text, "+" + std::to_string(burst.amount));
    EXPECT_GT(feel.Particles(), 10);
    // The floating figure is drawn in gold just above where the run burst.
    EXPECT_GT(NearColour(picture, {burst.centre.x, burst.centre.y + 60}, 90, kGold, 40), 150);
    ASSERT_TRUE(RunUntil([&] { return game.GetProgress().TargetValue() > before; }, 2));
    EXPECT_EQ(static_cast<int>(game.GetProgress().TargetValue() - before), burst.amount)
        << "what floats is what is credited";
}

// Every "+N" of a bot's play, in both window shapes: it starts on its burst, reads at 4.5:1 against what is
// around it, and no frame shows it over a button.
TEST_F(ClientTest, EveryBurstsAmountReadsBesideItsStackAndKeepsOffTheButtons)
{
    for (auto [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}})
    {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TempFolder data;
        Open(BotAtLevel(data.Path(), 3, width, height));
        const GameFeel& feel = m_client->Feel();
        auto buttons = [&]
        {
            std::vector<UiElement::Rect> rects;
            for (Node* root : GetScene().Roots())
            {
                for (Button* button : root->GetComponentsInChildren<Button>())
                {
                    rects.push_back(button->ScreenRect());
                }
            }
            return rects;
        };
        int bursts = 0;
        for (int frame = 0; frame < 60 * 60 && bursts < 3; ++frame)
        {
            std::size_t before = feel.FloatingLabels().size();
            m_client->Advance(kStep);
            for (const GameFeel::Label& label : std::vector(feel.FloatingLabels()))
            {
                for (const UiElement::Rect& b : buttons())
                {
                    bool apart = label.rect.x + label.rect.w <= b.x0 || b.x1 <= label.rect.x ||
                                 label.rect.y + label.rect.h <= b.y0 || b.y1 <= label.rect.y;
                    ASSERT_TRUE(apart) << label.text << " at " << label.rect.x << "," << label.rect.y << " "
                                       << label.rect.w << "x" << label.rect.h << " covers a button at " << b.x0 << ","
                                       << b.y0 << " " << b.x1 - b.x0 << "x" << b.y1 - b.y0;
                }
            }
            if (feel.FloatingLabels().size() <= before)
            {
                continue;
            }
            ++bursts;
            const GameFeel::Label label = feel.FloatingLabels().back();
            Vec2 burst = feel.LastBurst().centre;
            EXPECT_LT(std::fabs(label.rect.x + label.rect.w / 2 - burst.x), 0.1f * static_cast<float>(width));
            EXPECT_LT(std::fabs(label.rect.y + label.rect.h / 2 - burst.y), 0.1f * static_cast<float>(height));
            RunSeconds(0.15f);
            Picture picture = Render();
            KeepForLooking(picture, "burst-" + std::to_string(width) + "-" + std::to_string(bursts));
            const gfx::Rect r = feel.FloatingLabels().back().rect;
            // The figure's gold against what is around it, just inside the plate's rounded outline.
            int low = 0;
            int edge = 0;
            for (float t = 0; t <= 1; t += 0.05f)
            {
                float x = r.x + r.h / 2 + (r.w - r.h) * t;
                for (Vec2 p : {Vec2{x, r.y + 3}, Vec2{x, r.y + r.h - 3}})
                {
                    ++edge;
                    low += WorstContrast(picture.At(p), kGold) < 4.5f ? 1 : 0;
                }
            }
            EXPECT_EQ(low, 0) << "of " << edge << " points around " << label.text;
        }
        EXPECT_GE(bursts, 2);
        m_client.reset();
    }
}

// In both window shapes, a combo in normal play shows the banner on screen, clear of the board.
TEST_F(ClientTest, AComboBannerShowsItsMultiplierBelowTheBoard)
{
    for (auto [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}})
    {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TempFolder data;
        Open(BotAtLevel(data.Path(), 5, width, height));
        GameManager& game = Game(GetScene());
        const GameFeel& feel = m_client->Feel();
        ASSERT_TRUE(RunUntil([&] { return !feel.ComboMultiplierText().empty(); }, 240)) << "the bot makes a combo";
        RunSeconds(0.5f);
        Picture picture = Render();

        std::string multiplier = feel.ComboMultiplierText();
        EXPECT_TRUE(multiplier == "\xC3\x97"
                                  "1.5" ||
                    multiplier == "\xC3\x97"
                                  "2")
            << multiplier;
        const Image& banner = *game.m_tipsManager->m_comboImage->GetComponent<Image>();
        UiElement::Rect r = banner.ScreenRect();
        // The badge with the multiplier stands on the banner's right end.
        EXPECT_GT(NearColour(picture, {r.x1 - 15, (r.y0 + r.y1) / 2}, 40, kComboBadge, 40), 300);
        for (const auto& cell : GetScene().FindObjectOfType<PlaneManager>()->m_planes)
        {
            EXPECT_FALSE(r.Contains(ScreenOf(cell->GetNode().WorldPosition()))) << "the banner covers a cell";
        }
        EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= picture.Width() && r.y1 <= picture.Height()) << "on screen";
        m_client.reset();
    }
}

TEST_F(ClientTest, TheGuideHandStepsAsideWhileTheStackIsHeld)
{
    Open();
    GameManager& game = Game(GetScene());
    ASSERT_TRUE(RunUntil([&] { return game.guideImage->GetNode().ActiveInHierarchy(); }, 5));
    RunSeconds(0.5f);
    float shown = game.guideImage->color.a;
    ASSERT_GT(shown, 0);
    TilesHolder& stack = *GetScene().FindObjectOfType<TilesHolderSpawner>()->tilesHolders.front();
    Vec2 at = ScreenOf(stack.GetNode().WorldPosition() + Vec3{0, 0.6f, 0});
    GetScene().GetInput().PointerDown(at);
    RunSeconds(0.1f);
    GetScene().GetInput().PointerMove({at.x, at.y + 80});
    RunSeconds(0.3f);
    EXPECT_EQ(game.guideImage->color.a, 0) << "no hand over the stack being dragged";
    GetScene().GetInput().PointerUp(at);
    RunSeconds(0.2f);
    EXPECT_EQ(game.guideImage->color.a, shown);
}

// With reduced motion on, a burst sprays a few slow chips instead of a fountain, the reward a few coins and the
// win a light fall of confetti that does not spin; the "+N", the coins and the confetti are all still there.
TEST_F(FeelTest, ReducedMotionCalmsEveryEffectButHidesNone)
{
    SqliteStore::Open((m_data.Path() / "store.sqlite").string())->SetInt("ReducedMotion", 1);
    Open(BotAtLevel(m_data.Path(), 1));
    GameManager& game = Game(GetScene());
    const GameFeel& feel = m_client->Feel();
    ASSERT_TRUE(RunUntil([&] { return feel.Particles() > 0; }, 60)) << "the bot bursts a run";
    EXPECT_LE(feel.Particles(), 6) << "a quarter of the chips";
    EXPECT_EQ(feel.FloatingLabels().back().text, "+" + std::to_string(feel.LastBurst().amount));

    RunSeconds(2);
    ASSERT_TRUE(ClaimTheReward(game));
    RunSeconds(0.1f);
    EXPECT_GT(feel.Coins(), 0);
    EXPECT_LE(feel.Coins(), 3);
    ASSERT_TRUE(RunUntil([&] { return game.winPanel->ActiveInHierarchy(); }, 3));
    RunSeconds(0.4f);
    EXPECT_GT(feel.Particles(), 10) << "confetti";
    EXPECT_LE(feel.Particles(), 30);
}

// Portrait and landscape alike: the coins rain into the counter, which counts up, and the win card lies inside
// the window under its confetti.
TEST_F(FeelTest, AClaimedRewardShowersCoinsAndTheWinCardGetsConfetti)
{
    InTallAndWideWindows(
        [this](int width, int height)
        {
            GameManager& game = Game(GetScene());
            const GameFeel& feel = m_client->Feel();
            RunSeconds(2);
            ASSERT_TRUE(ClaimTheReward(game));
            RunSeconds(0.1f);
            EXPECT_GT(feel.Coins(), 5) << "a shower of coins";
            ASSERT_TRUE(RunUntil([&] { return game.TotalGold() > 0; }, 2));
            RunSeconds(0.2f);
            EXPECT_LT(std::stoi(game.m_goldText->text), game.TotalGold()) << "the count ticks up";
            EXPECT_GT(std::stoi(game.m_goldText->text), 0);
            ASSERT_TRUE(RunUntil([&] { return game.m_goldText->text == std::to_string(game.TotalGold()); }, 2));
            ASSERT_TRUE(game.winPanel->ActiveInHierarchy());
            RunSeconds(0.4f); // the card has scaled in
            EXPECT_GT(feel.Particles(), 50) << "confetti";
            Picture picture = Render();
            UiElement::Rect card = game.winPanel->FindChild("Card")->GetComponent<Image>()->ScreenRect();
            EXPECT_GT(card.x1 - card.x0, 0.35f * static_cast<float>(std::min(width, height)));
            EXPECT_GE(card.x0, 0);
            EXPECT_GE(card.y0, 0);
            EXPECT_LE(card.x1, picture.Width());
            EXPECT_LE(card.y1, picture.Height());
        });
}

// Starting over builds a new scene: its bursts still spray, and its reward's coins shower into its own counter,
// which counts up from the new game's gold rather than the old one's.
TEST_F(FeelTest, AfterStartingOverTheEffectsFollowTheNewGame)
{
    Open(BotAtLevel(m_data.Path(), 1));
    const GameFeel& feel = m_client->Feel();
    Ref<GameManager> first(Game(GetScene()));
    RunSeconds(2);
    ASSERT_TRUE(ClaimTheReward(*first));
    ASSERT_TRUE(RunUntil([&] { return first->TotalGold() > 0; }, 2));
    first->Home();
    ASSERT_TRUE(RunUntil([&] { return !first && GetScene().FindObjectOfType<GameManager>() != nullptr; }, 1))
        << "a new scene";
    GameManager& game = Game(GetScene());
    RunSeconds(0.2f);
    EXPECT_EQ(game.m_goldText->text, "0");

    ASSERT_TRUE(RunUntil([&] { return !feel.FloatingLabels().empty(); }, 60)) << "the bot bursts a run in the new game";
    EXPECT_EQ(feel.FloatingLabels().back().text, "+" + std::to_string(feel.LastBurst().amount));
    RunSeconds(2);
    ASSERT_TRUE(ClaimTheReward(game));
    RunSeconds(0.1f);
    EXPECT_GT(feel.Coins(), 5);
    ASSERT_TRUE(RunUntil([&] { return game.TotalGold() > 0; }, 2));
    RunSeconds(0.2f);
    EXPECT_GT(std::stoi(game.m_goldText->text), 0);
    EXPECT_LT(std::stoi(game.m_goldText->text), game.TotalGold()) << "the new counter ticks up from 0";
}

// Spending is shown at once: a purchase right after the reward's count-up leaves the counter on what is left.
TEST_F(FeelTest, APurchaseAfterTheCountUpShowsWhatIsLeft)
{
    SqliteStore::Open((m_data.Path() / "store.sqlite").string())->SetInt("TotalGold", 1000);
    Open();
    GameManager& game = Game(GetScene());
    RunSeconds(2);
    ASSERT_TRUE(ClaimTheReward(game));
    ASSERT_TRUE(RunUntil([&] { return game.TotalGold() > 1000; }, 2));
    ASSERT_TRUE(RunUntil([&] { return game.m_goldText->text == std::to_string(game.TotalGold()); }, 2));
    const int before = game.TotalGold();
    game.OnPurchaseButtonClicked(0);
    RunSeconds(0.2f);
    ASSERT_LT(game.TotalGold(), before);
    EXPECT_EQ(game.m_goldText->text, std::to_string(game.TotalGold()));
}

} // namespace
} // namespace tessera::app::testing
