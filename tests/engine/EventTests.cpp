/*
 * Pins down the rules of Event: handlers run in subscription order, may change the list during a
 * raise, and end either with their Subscription or with the component they are bound to. Handlers
 * append to a shared list or bump a counter, so order and absence can both be checked. Where an
 * owner is destroyed, the driver has to step a frame before the handler is expected to be gone.
 */
#include "engine/Event.h"
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace tessera;

namespace
{

class Listener final : public Component
{
public:
    // Points at the fixture's list and must be set before the first Hear, which dereferences it
    // unchecked; MakeListener does so.
    std::vector<std::string>* heard = nullptr;
    void Hear(const std::string& what, int times)
    {
        // Node name, text and number are joined without a gap, so "bound", "a" and 1 become
        // "bound:a1".
        heard->push_back(GetNode().Name() + ":" + what + std::to_string(times));
    }
};

struct Fixture
{
    Scene scene;
    HeadlessDriver driver{scene};
    std::vector<std::string> heard;

    Listener& MakeListener(const std::string& name)
    {
        Listener& listener = scene.CreateNode(name).AddComponent<Listener>();
        listener.heard = &heard;
        return listener;
    }
};

} // namespace

TEST(Event, HandlersHearEveryRaiseInTheOrderTheySubscribed)
{
    Fixture f;
    Event<std::string, int> event;
    Subscription first =
        event.Subscribe([&](const std::string& what, int n) { f.heard.push_back("held:" + what + std::to_string(n)); });
    // No Subscription is kept here: a handler bound to a component lasts as long as that
    // component.
    event.Subscribe(f.MakeListener("bound"), &Listener::Hear);
    Subscription last = event.Subscribe([&](const std::string&, int) { f.heard.push_back("last"); });

    event.Raise("a", 1);
    event.Raise("b", 2);

    EXPECT_EQ(f.heard, (std::vector<std::string>{"held:a1", "bound:a1", "last", "held:b2", "bound:b2", "last"}));
}

// A handler that subscribes another and drops a third while the event is being raised: the new one first hears
// the next raise, the dropped one is not called again, not even later in the same raise.
TEST(Event, ChangesMadeDuringARaise)
{
    Fixture f;
    Event<> event;
    Subscription added;
    Subscription dropped;
    Subscription changer = event.Subscribe(
        [&]
        {
            f.heard.push_back("changer");
            // An empty Subscription tests as false, so the extra handler is added in the first
            // raise only.
            if (!added)
            {
                added = event.Subscribe([&] { f.heard.push_back("added"); });
            }
            // Runs in both raises; the second time the subscription is already empty and Reset has
            // nothing to do.
            dropped.Reset();
        });
    // Subscribed after changer, so its turn in the first raise would come just after it was
    // dropped.
    dropped = event.Subscribe([&] { f.heard.push_back("dropped"); });

    event.Raise();
    EXPECT_EQ(f.heard, (std::vector<std::string>{"changer"}));
    event.Raise();
    EXPECT_EQ(f.heard, (std::vector<std::string>{"changer", "changer", "added"}));
    // What remains is changer and added.
    EXPECT_EQ(event.HandlerCount(), 2u);
}

TEST(Event, AHandlerBoundToAnOwnerNeverRunsAfterTheOwnerIsGoneAndIsDropped)
{
    Fixture f;
    Event<std::string, int> event;
    Listener& going = f.MakeListener("going");
    event.Subscribe(going, &Listener::Hear);
    event.Subscribe(f.MakeListener("staying"), &Listener::Hear);
    EXPECT_EQ(event.HandlerCount(), 2u);

    f.scene.Destroy(going.GetNode());
    event.Raise("same frame", 1); // destruction happens at the end of the frame
    f.driver.StepFrames(1);
    event.Raise("after", 2);

    EXPECT_EQ(f.heard, (std::vector<std::string>{"going:same frame1", "staying:same frame1", "staying:after2"}));
    // The handler of the destroyed owner is removed from the event, not merely skipped.
    EXPECT_EQ(event.HandlerCount(), 1u);
}

// Whichever end goes first, the other is left with nothing that points at it (the sanitizer build checks).
TEST(Event, TheEventAndItsListenersMayGoInEitherOrder)
{
    Fixture f;
    int calls = 0;
    {
        auto event = std::make_unique<Event<int>>();
        Subscription held = event->Subscribe([&](int) { ++calls; });
        event->Subscribe(f.MakeListener("owner"), [&](Listener&, int) { ++calls; });
        // The event goes first, so the Reset that follows acts on a subscription whose event no
        // longer exists.
        event.reset();
        held.Reset();
    }
    // Now the owner goes after the event it was bound to.
    f.scene.Destroy(*f.scene.Find("owner"));
    f.driver.StepFrames(1);

    Event<int> event;
    {
        // Leaving the scope unsubscribes. The step of 100 would tell a call from this handler
        // apart from the earlier ones.
        Subscription dropped = event.Subscribe([&](int) { calls += 100; });
    }
    event.Raise(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(event.HandlerCount(), 0u);
}
