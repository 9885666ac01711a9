/*
 * Runs coroutines on a scene stepped frame by frame and checks which steps ran, in what order and
 * on which frame. The recorder's routines append "what@frame" strings to its log; a test starts
 * them, steps the headless driver and compares the whole log, so an extra, missing or late step
 * fails. Routines start before the first step, which is why their opening entries carry frame 0.
 * Waits in seconds are expected as whole frames at 60 per second, stretched or frozen by the
 * scene's time scale.
 */
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tessera;

namespace
{

// Records the frame on which each step of its routines ran.
class Recorder final : public Component
{
public:
    std::vector<std::string> log;

    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(GetScene().GetTime().frameCount)); }

    Routine Waits(float seconds, bool real)
    {
        Mark("begin");
        if (real)
        {
            co_await WaitForSecondsRealtime(seconds);
        }
        else
        {
            co_await WaitForSeconds(seconds);
        }
        Mark("end");
    }

    Routine Frames(int count)
    {
        // Each pass logs before it waits, so "done" comes exactly count frames after the start.
        for (int i = 0; i < count; ++i)
        {
            Mark("f" + std::to_string(i));
            co_await WaitForFrame();
        }
        Mark("done");
    }

    Routine Child()
    {
        Mark("child");
        co_await WaitForSeconds(0.05f);
        Mark("child-end");
    }

    Routine Parent()
    {
        Mark("parent");
        // The child's first step runs inside this call, so "child" is logged before the parent
        // reaches its co_await.
        RoutineHandle child = StartCoroutine(Child());
        co_await child;
        Mark("parent-end");
    }

    // Has no wait, so it has already ended when StartCoroutine returns and WaitsForFinished awaits
    // a handle to an ended routine.
    Routine Instant() { co_return; }

    Routine WaitsForFinished()
    {
        RoutineHandle done = StartCoroutine(Instant());
        co_await done;
        Mark("continued");
    }

    // Shows that the coroutine's frame was destroyed: the loop in Forever never ends, so this
    // destructor can only run when the routine is torn down from outside.
    struct Guard
    {
        std::vector<std::string>* log;
        ~Guard() { log->push_back("locals destroyed"); }
    };

    Routine Forever()
    {
        Guard guard{&log};
        while (true)
        {
            co_await WaitForFrame();
            Mark("tick");
        }
    }

    Routine StopsItself()
    {
        Mark("before");
        // A coroutine can't be destroyed while its own code is running, so the current step goes
        // on to the next co_await and is never resumed from there.
        StopAllCoroutines();
        Mark("still in step");
        co_await WaitForFrame();
        Mark("never");
    }
};

struct Fixture
{
    // Members are initialised in this order and each needs the one before it: the driver and node
    // need the scene, the recorder needs the node. Keep the order.
    Scene scene;
    HeadlessDriver driver{scene};
    Node& node = scene.CreateNode("recorder");
    Recorder& recorder = node.AddComponent<Recorder>();
};

} // namespace

TEST(Routine, FirstStepRunsInsideTheStartCall)
{
    Fixture f;
    f.recorder.StartCoroutine(f.recorder.Frames(2));
    EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"f0@0"}));
    f.driver.StepFrames(2);
    EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"f0@0", "f1@1", "done@2"}));
}

struct WaitCase
{
    float seconds;
    bool real;
    float timeScale;
    const char* expectedEnd; // frame of the end step, or "" when it never ends in 10 frames
};

class SecondsWait : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(SecondsWait, EndsOnTheExpectedFrame)
{
    const WaitCase& c = GetParam();
    Fixture f;
    f.scene.GetTime().timeScale = c.timeScale;
    f.recorder.StartCoroutine(f.recorder.Waits(c.seconds, c.real));
    f.driver.StepFrames(10);
    std::vector<std::string> expected{"begin@0"};
    if (std::string(c.expectedEnd) != "")
    {
        expected.push_back(std::string("end@") + c.expectedEnd);
    }
    EXPECT_EQ(f.recorder.log, expected);
}

// At scale 0.5 a frame adds 1/120 s, so 0.05 s takes 6 frames instead of 3.
INSTANTIATE_TEST_SUITE_P(Waits, SecondsWait,
                         ::testing::Values(WaitCase{0.05f, false, 1, "3"}, // 0.05 s at 60 fps is 3 frames
                                           WaitCase{0.1f, false, 1, "6"},
                                           WaitCase{0.0f, false, 1, "1"},     // still yields to the next frame
                                           WaitCase{0.05f, false, 0.5f, "6"}, // scaled time runs at half speed
                                           WaitCase{0.05f, false, 0, ""},     // a paused game freezes it
                                           WaitCase{0.05f, true, 0, "3"}));   // real time ignores the pause

TEST(Routine, NestedRoutineIsAwaitedAndParentContinuesInTheSameFrame)
{
    Fixture f;
    f.recorder.StartCoroutine(f.recorder.Parent());
    // Stepping past frame 3 would also expose a routine that resumed twice.
    f.driver.StepFrames(5);
    EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"parent@0", "child@0", "child-end@3", "parent-end@3"}));
}

TEST(Routine, AwaitingAFinishedRoutineContinuesAtOnce)
{
    Fixture f;
    f.recorder.StartCoroutine(f.recorder.WaitsForFinished());
    EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"continued@0"}));
}

TEST(Routine, StoppingEndsItAndDestroysItsLocals)
{
    Fixture f;
    RoutineHandle handle = f.recorder.StartCoroutine(f.recorder.Forever());
    f.driver.StepFrames(2);
    f.recorder.StopCoroutine(handle);
    // Two more frames would log tick@3 and tick@4 if the routine were still alive.
    f.driver.StepFrames(2);
    EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"tick@1", "tick@2", "locals destroyed"}));
    EXPECT_TRUE(handle); // a kept handle still holds the ended routine
    EXPECT_FALSE(handle.IsRunning());
    f.recorder.StopCoroutine(handle); // stopping an ended routine does nothing
}

TEST(Routine, StopAllAndDeactivationStopEveryRoutineOfTheComponent)
{
    for (bool byDeactivation : {false, true})
    {
        Fixture f;
        // One routine waits by frame and the other by seconds, so the stop has to reach both kinds
        // of wait.
        f.recorder.StartCoroutine(f.recorder.Frames(5));
        f.recorder.StartCoroutine(f.recorder.Waits(0.05f, false));
        if (byDeactivation)
        {
            f.node.SetActive(false);
        }
        else
        {
            f.recorder.StopAllCoroutines();
        }
        f.driver.StepFrames(10);
        EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"f0@0", "begin@0"})) << byDeactivation;
        EXPECT_EQ(f.scene.Routines().RunningCount(), 0u);
    }
}

TEST(Routine, StartingOnAnInactiveNodeStartsNothing)
{
    Fixture f;
    f.node.SetActive(false);
    RoutineHandle handle = f.recorder.StartCoroutine(f.recorder.Frames(1));
    // No routine was started, so the handle is empty, unlike the handle of a stopped routine,
    // which stays true.
    EXPECT_FALSE(handle);
    EXPECT_TRUE(f.recorder.log.empty());
}

TEST(Routine, ARoutineThatStopsItselfEndsAtItsNextWait)
{
    Fixture f;
    f.recorder.StartCoroutine(f.recorder.StopsItself());
    f.driver.StepFrames(3);
    EXPECT_EQ(f.recorder.log, (std::vector<std::string>{"before@0", "still in step@0"}));
}

TEST(Routine, DelayedCallRunsOnScaledTime)
{
    Fixture f;
    int calls = 0;
    f.recorder.Invoke([&] { ++calls; }, 0.05f);
    // The scale changes after the call was scheduled, so the delay has to follow the current
    // scale. The five paused frames add nothing; two frames at normal speed make 0.033 s, and the
    // third reaches 0.05 s.
    f.scene.GetTime().timeScale = 0;
    f.driver.StepFrames(5);
    EXPECT_EQ(calls, 0);
    f.scene.GetTime().timeScale = 1;
    f.driver.StepFrames(2);
    EXPECT_EQ(calls, 0);
    f.driver.StepFrames(1);
    EXPECT_EQ(calls, 1);
}
