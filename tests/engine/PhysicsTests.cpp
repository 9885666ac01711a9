/*
 * Runs a scene without a display, frame by frame, and checks which trigger and pointer events
 * reach its components, along with ray casts and camera conversions. A test builds a World, adds
 * colliders and a log component, moves things or feeds input, steps the driver and compares the
 * log. Events are expected only after a step, so changes made between two steps count as one
 * frame. The logs keep growing, so a test either clears its log or compares the whole history.
 */
#include "engine/HeadlessDriver.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace tessera;

namespace
{

// Records the other collider's node name in order of arrival, so the comparisons check the order
// of callbacks as well as their number. On a stack it names cells; on a cell it names stacks.
class TriggerLog final : public Component, public TriggerHandler
{
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.GetNode().Name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.GetNode().Name()); }
};

class PointerLog final : public Component, public PointerHandler
{
public:
    std::vector<std::string> events;
    void OnPointerDown() override { events.push_back("down"); }
    void OnPointerDrag() override
    {
        // Folds a run of drags into one entry, so the expected log does not depend on how many
        // frames the pointer was held.
        if (events.empty() || events.back() != "drag")
        {
            events.push_back("drag");
        }
    }
    void OnPointerUp() override { events.push_back("up"); }
};

// A camera straight above the origin, looking down: the screen centre sees (0, y, 0).
struct World
{
    World()
    {
        Node& cam = scene.CreateNode("camera");
        cam.SetLocalPosition({0, 20, 0});
        cam.SetLocalEulerAngles({-90, 0, 0});
        cam.AddComponent<Camera>();
    }

    // Makes an upright trigger tall enough to reach the colliders that the tests put at y 3. With
    // a stack of radius 0.3 the two touch while their centres are less than 0.9 + 0.3 = 1.2 apart.
    Node& Cell(const std::string& name, Vec3 position)
    {
        Node& node = scene.CreateNode(name);
        node.SetLocalPosition(position);
        auto& c = node.AddComponent<CylinderCollider>();
        c.isTrigger = true;
        c.radius = 0.9f;
        c.height = 8;
        return node;
    }

    Vec2 ScreenOf(Vec3 world) const { return scene.MainCamera()->WorldToScreen(world); }

    // Must stay declared before the driver, which is built from it; members are destroyed in
    // reverse, so the driver also goes first.
    Scene scene;
    HeadlessDriver driver{scene};
};

} // namespace

TEST(Physics, TriggerEnterAndExitWhileAColliderIsMovedEachFrame)
{
    World w;
    w.Cell("A", {0, 0, 0});
    w.Cell("B", {2, 0, 0});
    Node& stack = w.scene.CreateNode("stack");
    stack.SetLocalPosition({-3, 3, 0});
    stack.AddComponent<CylinderCollider>().radius = 0.3f;
    auto& log = stack.AddComponent<TriggerLog>();
    for (int i = 0; i <= 30; ++i)
    {
        stack.SetWorldPosition({-3 + 0.2f * static_cast<float>(i), 3, 0});
        w.driver.StepFrames(1);
    }
    // The two cells' triggers overlap between them, so B is entered before A is left.
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter A", "enter B", "exit A"}));
    // The slide ended at x 3, only 1 from B, so that overlap is still open. Switching the collider
    // off must close it with an exit, although nothing moved.
    stack.GetComponent<CylinderCollider>()->SetEnabled(false);
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events.back(), "exit B");
}

// A collider hears its triggers when a parent carries it, when the trigger itself moves, and when it is destroyed
// before the frame's overlaps are found.
TEST(Physics, OverlapsFollowMovingParentsMovingTriggersAndColliderDestroyedEarlyInTheFrame)
{
    World w;
    Node& cell = w.Cell("A", {0, 0, 0});
    Node& tray = w.scene.CreateNode("tray");
    tray.SetLocalPosition({-5, 0, 0});
    // Under the tray the stack's world position is (-5, 3, 0), out of the cell's reach. Its own
    // local position stays the same for the whole test.
    Node& stack = w.scene.CreateNode("stack", &tray);
    stack.SetLocalPosition({0, 3, 0});
    stack.AddComponent<CylinderCollider>().radius = 0.3f;
    auto& log = stack.AddComponent<TriggerLog>();
    w.driver.StepFrames(2);
    EXPECT_TRUE(log.events.empty());

    // Only the parent moves, so an engine that watched just the collider's own node for changes
    // would miss this.
    tray.SetLocalPosition({0, 0, 0});
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter A"})) << "the parent carried it in";
    cell.SetLocalPosition({5, 0, 0});
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter A", "exit A"})) << "the trigger moved away";
    cell.SetLocalPosition({0, 0, 0});
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events.back(), "enter A") << "and back";

    // Frame hooks run before the overlaps are found: a collider destroyed there no longer touches this frame.
    bool destroy = true;
    // The lambda holds references to this test's locals, so they must outlive every frame stepped
    // after this point.
    w.scene.AddFrameHook(
        [&]
        {
            // The hook may run on every frame, but the collider can be destroyed only once;
            // exchange clears the flag as it reads it.
            if (std::exchange(destroy, false))
            {
                w.scene.Destroy(*stack.GetComponent<CylinderCollider>());
            }
        });
    w.driver.StepFrames(1);
    // The log is a component of its own and outlives the collider, so it can still receive the
    // exit.
    EXPECT_EQ(log.events.back(), "exit A");
}

// A new parent carries a collider to where its local position lies under that parent, though no position changed.
TEST(Physics, ACollidersNewParentCarriesItIntoAndOutOfTriggers)
{
    World w;
    w.Cell("A", {0, 0, 0});
    Node& away = w.scene.CreateNode("away");
    away.SetLocalPosition({-5, 0, 0});
    // Left at its default position, so the stack's local (0, 3, 0) under it lies directly over the
    // cell.
    Node& over = w.scene.CreateNode("over");
    Node& stack = w.scene.CreateNode("stack", &away);
    stack.SetLocalPosition({0, 3, 0});
    stack.AddComponent<CylinderCollider>().radius = 0.3f;
    auto& log = stack.AddComponent<TriggerLog>();
    w.driver.StepFrames(1);
    // Passing false leaves the local position as it is, so the world position jumps from x -5 to
    // 0.
    stack.SetParent(&over, false);
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter A"}));
    stack.SetParent(&away, false);
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter A", "exit A"}));
}

// Colliders that come or go shift the others' places among the live ones: the pairs that stay report nothing.
TEST(Physics, PairsThatStayWhileOthersComeAndGoReportNothing)
{
    World w;
    // Here the log sits on the trigger, so the entries name the stacks that come and go.
    auto& log = w.Cell("A", {0, 0, 0}).AddComponent<TriggerLog>();
    const auto stack = [&w](const std::string& name, float x) -> Node&
    {
        Node& node = w.scene.CreateNode(name);
        node.SetLocalPosition({x, 3, 0});
        node.AddComponent<CylinderCollider>().radius = 0.3f;
        return node;
    };
    Node& first = stack("first", -0.5f);
    Node& second = stack("second", 0.5f);
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter first", "enter second"}));
    log.events.clear();
    // Only the collider goes; its node remains, and the exit is still expected under the node's
    // name.
    w.scene.Destroy(*first.GetComponent<CylinderCollider>());
    // The second frame would show a repeated exit, or a false enter for the collider that stayed.
    w.driver.StepFrames(2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"exit first"}));
    log.events.clear();
    Node& third = stack("third", 0);
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter third"}));
    // In one frame one goes while another moves out, in the colliders' order.
    log.events.clear();
    // The third is destroyed before the second is moved, yet the second's exit is expected first:
    // the order follows the colliders, not the calls.
    w.scene.Destroy(*third.GetComponent<CylinderCollider>());
    second.SetLocalPosition({5, 3, 0});
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"exit second", "exit third"}));
}

// Triggers of very different sizes and far apart: only nearby triggers are tested against a collider, yet every
// overlap reports, in the triggers' order, wherever the collider jumps to.
TEST(Physics, TriggersFarApartOrSpanningTheWorldReportEveryOverlapInOrder)
{
    World w;
    for (float x : {0.0f, 2.0f, 4.0f})
    {
        w.Cell("cell" + std::to_string(static_cast<int>(x)), {x, 0, 0});
    }
    w.Cell("far", {40, 0, -30});
    Node& wide = w.scene.CreateNode("wide");
    // Centred here with sides of 42, the box spans x -1 to 41 and z -36 to 6, so it holds all the
    // cells and the far one.
    wide.SetLocalPosition({20, 0, -15});
    auto& box = wide.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {42, 8, 42};
    Node& mover = w.scene.CreateNode("mover");
    mover.AddComponent<CylinderCollider>().radius = 0.3f;
    auto& log = mover.AddComponent<TriggerLog>();
    // At x 1 the mover is 1 from cell0 and cell2, within the reach of 1.2, but 3 from cell4. The
    // jump to the far cell stays inside the wide box, so that box reports nothing. The last step
    // repeats a position and must stay silent.
    const struct
    {
        Vec3 at;
        std::vector<std::string> events;
    } steps[] = {
        {{1, 3, 0}, {"enter cell0", "enter cell2", "enter wide"}},
        {{40, 3, -30}, {"exit cell0", "exit cell2", "enter far"}},
        {{100, 3, 100}, {"exit far", "exit wide"}},
        {{4, 3, 0}, {"enter cell4", "enter wide"}},
        {{4, 3, 0}, {}},
    };
    for (const auto& step : steps)
    {
        log.events.clear();
        // The first position is set before any frame is stepped, so the mover's starting place at
        // the origin reports nothing.
        mover.SetWorldPosition(step.at);
        w.driver.StepFrames(1);
        EXPECT_EQ(log.events, step.events) << "at x " << step.at.x << ", z " << step.at.z;
    }
}

// Casts one ray straight down through a trigger, a solid box and that box's child.
TEST(Physics, RayCastReturnsEveryHitIncludingTriggersAndChildren)
{
    World w;
    w.Cell("cell", {0, 0, 0});
    Node& stack = w.scene.CreateNode("stack");
    stack.AddComponent<BoxCollider>().size = {1, 0.5f, 1};
    Node& tile = w.scene.CreateNode("tile", &stack);
    tile.SetLocalPosition({0, 1, 0});
    tile.AddComponent<BoxCollider>().size = {1, 0.25f, 1};
    Camera* camera = w.scene.MainCamera();
    auto hits = w.scene.GetPhysics().RaycastAll(camera->ScreenPointToRay(w.ScreenOf({0, 0, 0})));
    std::vector<std::string> names;
    for (auto& hit : hits)
    {
        names.push_back(hit.collider->GetNode().Name());
    }
    // The tile is higher and so nearer to the camera than the stack, yet it comes after it: the
    // hits are expected in the order the colliders were added, not by distance.
    EXPECT_EQ(names, (std::vector<std::string>{"cell", "stack", "tile"}));
}

TEST(Physics, ScreenAndWorldConvertBothWays)
{
    World w;
    Camera* camera = w.scene.MainCamera();
    Vec3 screen = camera->WorldToScreenPoint({1.5f, 0, -2});
    Vec3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, 1.5f, 1e-3f);
    EXPECT_NEAR(back.y, 0, 1e-3f);
    EXPECT_NEAR(back.z, -2, 1e-3f);
    // The z of a screen point is depth along the view, not distance: the camera is 20 above the
    // point, while the straight line to it is about 20.16. Converting back relies on this depth.
    EXPECT_NEAR(screen.z, 20, 1e-3f);
}

TEST(Physics, AScreenPointMeetsAHorizontalPlaneOnlyInFrontOfTheCamera)
{
    World w;
    Camera* camera = w.scene.MainCamera();
    // Two heights show that the result follows the plane asked for and is not fixed to the ground.
    for (float height : {0.0f, 3.0f})
    {
        std::optional<Vec3> back = camera->ScreenPointOnPlane(w.ScreenOf({1.5f, height, -2}), height);
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(back->x, 1.5f, 1e-3f);
        EXPECT_NEAR(back->y, height, 1e-3f);
        EXPECT_NEAR(back->z, -2, 1e-3f);
    }
    // The camera is at height 20 and looks down, so its ray never meets a plane at 25.
    EXPECT_FALSE(camera->ScreenPointOnPlane(w.ScreenOf({0, 0, 0}), 25).has_value()) << "the plane is behind it";
}

TEST(Pointer, PressDragReleaseReachTheNearestSolidColliderOrItsAncestorsHandler)
{
    World w;
    // A trigger over the same screen point, which the press must pass through to reach the solid
    // boxes.
    w.Cell("cell", {0, 0, 0});
    Node& stack = w.scene.CreateNode("stack");
    stack.AddComponent<BoxCollider>();
    // The handler is on the parent, so a press that meets the tile has to climb to it.
    auto& log = stack.AddComponent<PointerLog>();
    Node& tile = w.scene.CreateNode("tile", &stack);
    tile.SetLocalPosition({0, 2, 0});
    tile.AddComponent<BoxCollider>(); // nearest to the camera, without a handler of its own

    Input& input = w.scene.GetInput();
    input.PointerDown(w.ScreenOf({0, 0, 0}));
    w.driver.StepFrames(1);
    // True only for the frame of the press; two frames later it must be false although the button
    // is still held.
    EXPECT_TRUE(input.GetMouseButtonDown());
    input.PointerMove({10, 10});
    w.driver.StepFrames(2);
    EXPECT_FALSE(input.GetMouseButtonDown());
    input.PointerUp({10, 10}); // released far away: still reaches the pressed stack
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "drag", "up"}));
}

TEST(Pointer, APressOverABlockingControlDoesNotReachTheWorld)
{
    World w;
    Node& stack = w.scene.CreateNode("stack");
    stack.AddComponent<BoxCollider>();
    auto& log = stack.AddComponent<PointerLog>();

    Node& canvasNode = w.scene.CreateNode("canvas");
    canvasNode.AddComponent<Canvas>();
    Node& buttonNode = w.scene.CreateNode("button", &canvasNode);
    auto& button = buttonNode.AddComponent<Button>();
    // Big enough to cover the screen centre, where the stack's box lies underneath.
    button.size = {400, 400};
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    w.driver.StepFrames(1); // lays the canvas out

    Vec2 centre = w.ScreenOf({0, 0, 0});
    w.scene.GetInput().PointerDown(centre);
    w.driver.StepFrames(1);
    w.scene.GetInput().PointerUp(centre);
    w.driver.StepFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.events.empty());

    // A release away from the button is no click.
    w.scene.GetInput().PointerDown(centre);
    // Press and release both arrive before the next step, so one frame has to handle the pair. The
    // count stays at 1 from the earlier click.
    w.scene.GetInput().PointerUp({5, 5});
    w.driver.StepFrames(1);
    EXPECT_EQ(clicks, 1);

    // With the button gone, the same press must reach the stack, which shows that the button was
    // what blocked it. The log holds just this pair, so neither earlier press got through.
    buttonNode.SetActive(false);
    w.scene.GetInput().PointerDown(centre);
    w.scene.GetInput().PointerUp(centre);
    w.driver.StepFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"down", "up"}));
}
