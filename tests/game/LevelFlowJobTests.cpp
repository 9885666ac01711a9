/*
 * Runs a LevelFlow by itself, on a scene that has panels, labels, settings and progress but leaves
 * the plane and checker references empty. Each test sets the reached value through Reach, calls
 * the flow's outcome methods directly, then reads the panels, the pause flag and the time scale.
 * The flow reports a pause by writing to the fixture's own paused member.
 */
#include "JobFixture.h"
#include "Scripts/AdsManager.h"
#include "Scripts/Difficulty.h"
#include "Scripts/LevelFlow.h"
#include "Scripts/Settings.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessera::testing
{
namespace
{

// The flow on a small scene without a board: enough for the outcome of a level.
struct FlowFixture : ItemsJobFixture
{
    Ref<Node> settingsPanel = &scene.CreateNode("SettingsPanel");
    Ref<Toggle> soundToggle = Widget<Toggle>("Sound");
    Ref<Toggle> vibrateToggle = Widget<Toggle>("Vibrate");
    Ref<Toggle> effectToggle = Widget<Toggle>("Effects");
    Ref<Toggle> motionToggle = Widget<Toggle>("Motion");
    Settings settings{host, {settingsPanel, soundToggle, vibrateToggle, effectToggle, motionToggle}, audio};
    Ref<AdsManager> ads = Widget<AdsManager>("Ads");
    int levelNo = 3;
    bool paused = false;
    Difficulty difficulty;
    std::vector<Color> bgColors{{1, 1, 1, 1}};
    MaterialRef bgMat;
    Ref<Text> levelText = Widget<Text>("Level");
    Ref<Node> targetInfoPanel = &scene.CreateNode("TargetInfo");
    Ref<Node> guidePanel = &scene.CreateNode("Guide");
    Ref<Node> retryPanel = &scene.CreateNode("RetryPanel");
    Ref<Node> winPanel = &scene.CreateNode("WinPanel");
    Ref<Text> rewardText = Widget<Text>("Reward");
    Ref<Node> rewardPanel = &scene.CreateNode("RewardPanel");
    // Members are built in declaration order, so the flow stands last, after everything it is
    // handed.
    LevelFlow flow{host,
                   {progress, wallet, settings, items},
                   {levelNo, paused, difficulty, bgColors, bgMat},
                   {audio, analytics, ads, tips, planes, checker, eventsHandle},
                   {levelText, targetInfoPanel, settingsPanel, guidePanel, retryPanel, winPanel, rewardText,
                    rewardPanel, holdersPool}};

    FlowFixture()
    {
        for (Node* panel : {retryPanel.Get(), rewardPanel.Get()})
        {
            panel->SetActive(false);
        }
    }
};

TEST(LevelFlowJob, AWinOffersTheReachedRewardAndPausesWhileALossOpensTheRetryPanel)
{
    FlowFixture f;
    f.Reach(30, 100);
    f.flow.InvokeWinGame();
    EXPECT_TRUE(f.rewardPanel->ActiveSelf());
    // The reward is the value reached, 30, not the target of 100.
    EXPECT_EQ(f.rewardText->text, "x30");
    EXPECT_TRUE(f.paused);
    EXPECT_EQ(f.scene.GetTime().timeScale, 0);

    // A second fixture, because the first is left paused with its reward panel open, and the loss
    // is checked for a closed one.
    FlowFixture g;
    g.Reach(30, 100);
    g.flow.Retry();
    EXPECT_TRUE(g.retryPanel->ActiveSelf());
    EXPECT_FALSE(g.rewardPanel->ActiveSelf());
    EXPECT_TRUE(g.paused);
    g.flow.ResumeGame();
    EXPECT_FALSE(g.paused);
    EXPECT_EQ(g.scene.GetTime().timeScale, 1);
}

TEST(LevelFlowJob, NoLossFollowsTheWin)
{
    FlowFixture f;
    f.Reach(100, 100);
    // Nothing in this fixture calls the flow when the progress is won, so paused is still false
    // here and the checks below show what Retry alone does.
    ASSERT_TRUE(f.progress.IsWon()) << "the level is won when the value arrives at the maximum";
    f.flow.Retry();
    EXPECT_FALSE(f.retryPanel->ActiveSelf());
    EXPECT_FALSE(f.paused);
}

} // namespace
} // namespace tessera::testing
