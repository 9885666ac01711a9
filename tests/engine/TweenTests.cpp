/*
 * Checks tween timing, completion callbacks and cancellation by stepping a headless scene a fixed
 * number of frames. Each test builds its own fixture, starts tweens through the scene, steps the
 * driver, then reads node transforms or flags set by the callbacks. Frame counts stand for time:
 * 30 frames cover 0.5 seconds, so 15 frames are the midpoint.
 */
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

#include <gtest/gtest.h>

using namespace tessera;

namespace
{

struct Fixture
{
    // Members initialise in declaration order, so the scene must stay first: the driver and the
    // node reference are both made from it.
    Scene scene;
    HeadlessDriver driver{scene};
    Node& node = scene.CreateNode("n");
};

} // namespace

TEST(Tween, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes)
{
    Fixture f;
    Node& other = f.scene.CreateNode("other");
    bool scaledDone = false;
    bool unscaledDone = false;
    f.scene.Tweens().Scale(f.node, {0, 0, 0}, 0.5f).OnComplete([&] { scaledDone = true; });
    // SetUpdate(true) makes this tween ignore timeScale; otherwise it matches the frozen one.
    f.scene.Tweens().Scale(other, {0, 0, 0}, 0.5f).SetUpdate(true).OnComplete([&] { unscaledDone = true; });
    f.scene.GetTime().timeScale = 0;
    f.driver.StepFrames(30);
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(unscaledDone);
    EXPECT_EQ(f.node.LocalScale(), (Vec3{1, 1, 1}));
}

TEST(Tween, CompletesOnTheFrameItsDurationIsReached)
{
    Fixture f;
    long completedFrame = -1;
    f.scene.Tweens()
        .LocalMove(f.node, {0, 3, 0}, 0.5f)
        .SetEase(Ease::Linear)
        .OnComplete([&] { completedFrame = f.scene.GetTime().frameCount; });
    // Linear easing over half the duration gives half the distance: 3 * 0.5 = 1.5.
    f.driver.StepFrames(15);
    EXPECT_NEAR(f.node.LocalPosition().y, 1.5f, 1e-4f);
    f.driver.StepFrames(15);
    EXPECT_EQ(completedFrame, 30);
    EXPECT_EQ(f.node.LocalPosition(), (Vec3{0, 3, 0}));
}

TEST(Tween, KillingANodesTweensRunsNoCompletionAction)
{
    Fixture f;
    int completions = 0;
    f.scene.Tweens().Scale(f.node, {0, 0, 0}, 0.2f).OnComplete([&] { ++completions; });
    f.scene.Tweens().LocalRotate(f.node, {360, 0, 0}, 0.2f).OnComplete([&] { ++completions; });
    // Two frames are about 0.03 of the 0.2 seconds, so both tweens are still running when killed.
    f.driver.StepFrames(2);
    EXPECT_EQ(f.scene.Tweens().Kill(f.node), 2);
    f.driver.StepFrames(30);
    EXPECT_EQ(completions, 0);
}

TEST(Tween, ADestroyedTargetKillsItsTweensSilently)
{
    Fixture f;
    int completions = 0;
    f.scene.Tweens().Scale(f.node, {0, 0, 0}, 0.2f).OnComplete([&] { ++completions; });
    f.scene.Destroy(f.node);
    f.driver.StepFrames(30);
    EXPECT_EQ(completions, 0);
    // Silent callbacks alone would not show that the tween was also removed from the active set.
    EXPECT_EQ(f.scene.Tweens().ActiveCount(), 0u);
}

TEST(Tween, RotationTo360IsOneFullTurnAndAJumpArcsAboveThePath)
{
    Fixture f;
    f.scene.Tweens().LocalRotate(f.node, {360, 0, 0}, 0.5f).SetEase(Ease::Linear);
    f.scene.Tweens().LocalJump(f.node, {0, 0, 2}, 3.0f, 1, 0.5f).SetEase(Ease::Linear);
    f.driver.StepFrames(15);
    EXPECT_NEAR(f.node.LocalEulerAngles().x, 180, 1e-3f);
    EXPECT_NEAR(f.node.LocalPosition().y, 3.0f, 1e-3f); // the top of the arc at half time
    f.driver.StepFrames(15);
    // The angle must read 360, not wrap to 0.
    EXPECT_NEAR(f.node.LocalEulerAngles().x, 360, 1e-3f);
    EXPECT_NEAR(f.node.LocalPosition().y, 0, 1e-5f);
    EXPECT_NEAR(f.node.LocalPosition().z, 2, 1e-5f);
}

TEST(Tween, TweensKeepRunningOnInactiveNodes)
{
    Fixture f;
    bool done = false;
    f.node.SetActive(false);
    f.scene.Tweens().MoveX(f.node, -10, 0.5f).SetEase(Ease::InOutSine).OnComplete([&] { done = true; });
    f.driver.StepFrames(30);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(f.node.WorldPosition().x, -10);
}
