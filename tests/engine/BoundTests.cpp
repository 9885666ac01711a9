/*
 * Exercises Bound, which ties a callback to an owning component, through widget listeners, a tween
 * completion and a plain Event. One test lets each callback fire and checks that the owner and the
 * arguments arrive. The other destroys the owner while callbacks are still pending, then triggers
 * every source and expects none of them to run.
 */
#include "engine/Bound.h"
#include "engine/Event.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tessera;

namespace
{

class Listener final : public Component
{
public:
    std::vector<std::string> heard;
    void Hear(const std::string& what) { heard.push_back(what); }
};

struct BoundTest : ::testing::Test
{
    Scene scene;
    HeadlessDriver driver{scene};
    Listener& listener = scene.CreateNode("listener").AddComponent<Listener>();
    Button& button = scene.CreateNode("button").AddComponent<Button>();
};

} // namespace

TEST_F(BoundTest, ACallbackRunsOnItsOwnerWithTheEventsArguments)
{
    // Every callback writes to the same heard list, so the final comparison checks the order as
    // well as the arguments.
    button.AddListener(Bound(listener, [](Listener& l) { l.Hear("click"); }));
    Toggle& toggle = scene.CreateNode("toggle").AddComponent<Toggle>();
    toggle.AddListener(Bound(listener, [](Listener& l, bool on) { l.Hear(on ? "on" : "off"); }));
    Event<std::string> signal;
    Subscription subscription = signal.Subscribe(Bound(listener, &Listener::Hear));

    button.Click();
    // The first click on a fresh toggle reports false, hence "off" in the expected list.
    toggle.OnClick();
    signal.Raise("loaded");

    EXPECT_EQ(listener.heard, (std::vector<std::string>{"click", "off", "loaded"}));
}

// Each kind of listener the game uses, left pending when its owner goes.
TEST_F(BoundTest, ACallbackWhoseOwnerWasDestroyedDoesNothing)
{
    int calls = 0;
    auto count = [&calls](Listener&) { ++calls; };
    Node& target = scene.CreateNode("target");
    button.AddListener(Bound(listener, count));
    scene.Tweens().Scale(target, {2, 2, 2}, 0.1f).OnComplete(Bound(listener, count));
    Event<> signal;
    Subscription subscription = signal.Subscribe(Bound(listener, count));

    scene.Destroy(listener.GetNode());
    // Destroy takes effect at the end of a frame, so one frame must pass before the sources are
    // triggered.
    driver.StepFrames(1);
    button.Click();
    // Half a second outlasts the 0.1 second tween, so its completion does come due after the owner
    // has gone.
    driver.RunSeconds(0.5f);
    signal.Raise();

    EXPECT_EQ(calls, 0);
}
