/*
 * Checks the life cycle of nodes and components in a scene: creation, first start, updates,
 * deferred destruction, lookups, parenting and reloading. Probes write each callback they receive
 * to one shared list, so a test can compare the order of calls across nodes as well as within one.
 * The headless driver advances the frames in which starts, updates and pending destruction happen,
 * and tests often check the state both before and after a step. Other tests look for results
 * remembered from an earlier call by changing the scene and asking again.
 */
#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tessera;

namespace
{

// Shared by every Probe of the running test; SetUp empties it, so no test sees the events of the
// one before.
std::vector<std::string> g_events;

class Probe final : public Component
{
public:
    explicit Probe(std::string tag) : m_tag(std::move(tag)) {}
    void Awake() override { g_events.push_back("awake " + m_tag); }
    void Start() override { g_events.push_back("start " + m_tag); }
    void Update() override { g_events.push_back("update " + m_tag); }
    void OnDestroy() override { g_events.push_back("destroy " + m_tag); }

private:
    std::string m_tag;
};

// Two kinds of component that carry the same interface at different places within them.
class Listener
{
public:
    virtual ~Listener() = default;
    virtual std::string Heard() const = 0;
};

class PlainListener final : public Component, public Listener
{
public:
    std::string Heard() const override { return "plain"; }
};

// Placed between the bases of PaddedListener, it moves the Listener part to another offset than in
// PlainListener. A lookup that reused one offset for both would return a wrong pointer. The 7 is
// read back through Heard to show that the pointer was adjusted properly.
struct Padding
{
    int padding[4] = {7, 0, 0, 0};
};

class PaddedListener final : public Component, public Padding, public Listener
{
public:
    std::string Heard() const override { return "padded " + std::to_string(padding[0]); }
};

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override { g_events.clear(); }
    Scene scene;
    HeadlessDriver driver{scene};
};

} // namespace

TEST_F(SceneTest, EveryCreationStepOfALoadedSceneRunsBeforeAnyFirstFrameStep)
{
    scene.SetBuilder(
        [](Scene& s)
        {
            // Two nodes are needed: with one, finishing a node before the next is created would
            // give the same log.
            s.CreateNode("a").AddComponent<Probe>("a");
            s.CreateNode("b").AddComponent<Probe>("b");
        });
    scene.BuildNow();
    driver.StepFrames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake a", "awake b", "start a", "start b", "update a", "update b"}));
}

TEST_F(SceneTest, AComponentAddedAtRunTimeIsCreatedAtOnceAndStartsNextFrame)
{
    Node& node = scene.CreateNode("n");
    driver.StepFrames(1);
    node.AddComponent<Probe>("late");
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake late"}));
    driver.StepFrames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake late", "start late", "update late"}));
}

TEST_F(SceneTest, StartWaitsUntilTheNodeIsActive)
{
    Node& node = scene.CreateNode("n");
    node.SetActive(false);
    node.AddComponent<Probe>("p");
    driver.StepFrames(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake p"}));
    node.SetActive(true);
    driver.StepFrames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake p", "start p", "update p"}));
}

TEST_F(SceneTest, StartWaitsUntilTheComponentIsSwitchedOnEvenWhenNothingElseChanges)
{
    Node& node = scene.CreateNode("n");
    auto& probe = node.AddComponent<Probe>("p");
    probe.SetEnabled(false);
    // Three idle frames pass first, so switching the component on is the only change that can lead
    // to its start.
    driver.StepFrames(3);
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake p"}));
    probe.SetEnabled(true);
    driver.StepFrames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake p", "start p", "update p"}));
}

TEST_F(SceneTest, DestructionIsDeferredToTheEndOfTheFrame)
{
    Node& parent = scene.CreateNode("parent");
    Node& child = scene.CreateNode("child", &parent);
    // The Refs can still be asked after the node is gone; the plain reference child must not be
    // used once the next step has run.
    Ref<Node> childRef(child);
    Ref<Probe> probe(child.AddComponent<Probe>("c"));
    driver.StepFrames(1);
    g_events.clear();
    scene.Destroy(child);
    EXPECT_TRUE(childRef);             // still answers until the frame ends
    EXPECT_EQ(parent.ChildCount(), 1); // a walk over the children still sees it
    driver.StepFrames(1);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probe);
    EXPECT_EQ(parent.ChildCount(), 0);
    // Only the last event is checked, so the test leaves open whether the probe still updates in
    // its final frame.
    EXPECT_EQ(g_events.back(), "destroy c");
}

TEST_F(SceneTest, LookupsSeeOnlyActiveNodes)
{
    Node& pool = scene.CreateNode("Pool");
    Node& hidden = scene.CreateNode("Hidden");
    hidden.AddComponent<Probe>("h");
    hidden.SetActive(false);
    Probe& visible = scene.CreateNode("Visible", &pool).AddComponent<Probe>("v");
    EXPECT_EQ(scene.Find("Pool"), &pool);
    EXPECT_EQ(scene.Find("Hidden"), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Probe>(), &visible);
    // The true argument includes inactive nodes, so the probe on Hidden counts as well.
    EXPECT_EQ(scene.FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(pool.GetComponentsInChildren<Probe>().size(), 1u);
}

TEST_F(SceneTest, TypeLookupsFollowComponentsAddedAndDestroyedSinceTheLastOne)
{
    Probe& first = scene.CreateNode("First").AddComponent<Probe>("1");
    // This first lookup matters: it gives the scene a result to remember, which the later changes
    // would leave out of date.
    ASSERT_EQ(scene.FindObjectsOfType<Probe>(), std::vector<Probe*>{&first});
    Node& second = scene.CreateNode("Second");
    Probe& added = second.AddComponent<Probe>("2");
    EXPECT_EQ(scene.FindObjectsOfType<Probe>(), (std::vector<Probe*>{&first, &added}));
    scene.Destroy(first.GetNode());
    driver.StepFrames(1);
    EXPECT_EQ(scene.FindObjectsOfType<Probe>(), std::vector<Probe*>{&added});
    second.SetActive(false);
    EXPECT_EQ(scene.FindObjectOfType<Probe>(), nullptr);
}

TEST_F(SceneTest, LookupsByAnInterfaceReachEachKindOfComponentThroughItsOwnPart)
{
    Node& node = scene.CreateNode("Listeners");
    // A Probe is no Listener, so the interface lookups have to pass over it.
    node.AddComponent<Probe>("p");
    node.AddComponent<PaddedListener>();
    Node& other = scene.CreateNode("Other");
    other.AddComponent<PlainListener>();
    other.AddComponent<PaddedListener>();
    for (int pass = 0; pass < 2; ++pass) // the second pass asks each kind again
    {
        std::vector<std::string> heard;
        for (Listener* listener : scene.FindObjectsOfType<Listener>())
        {
            heard.push_back(listener->Heard());
        }
        EXPECT_EQ(heard, (std::vector<std::string>{"padded 7", "plain", "padded 7"}));
        EXPECT_EQ(node.GetComponents<Listener>().size(), 1u);
        EXPECT_EQ(other.GetComponent<Listener>()->Heard(), "plain");
        EXPECT_EQ(node.GetComponent<PlainListener>(), nullptr);
    }
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPosition)
{
    Node& a = scene.CreateNode("a");
    a.SetLocalPosition({10, 0, 0});
    Node& b = scene.CreateNode("b");
    b.SetLocalPosition({1, 2, 3});
    // The local position is recomputed against the new parent: x becomes 1 - 10 = -9, while y and
    // z stay.
    b.SetParent(&a);
    EXPECT_EQ(b.WorldPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(b.LocalPosition(), (Vec3{-9, 2, 3}));
}

// Activity and rotations are remembered between frames: each change must show in every node below it at once.
TEST_F(SceneTest, ActivityAndTurnsOfAParentReachItsSubtreeAsSoonAsTheyChange)
{
    Node& root = scene.CreateNode("root");
    Node& middle = scene.CreateNode("middle", &root);
    Node& leaf = scene.CreateNode("leaf", &middle);
    Node& elsewhere = scene.CreateNode("elsewhere");
    leaf.SetLocalPosition({1, 0, 0});
    ASSERT_TRUE(leaf.ActiveInHierarchy());

    root.SetActive(false);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    root.SetActive(true);
    EXPECT_TRUE(leaf.ActiveInHierarchy());
    elsewhere.SetActive(false);
    // Only the parent changes here; middle and leaf were never switched off themselves.
    middle.SetParent(&elsewhere);
    EXPECT_FALSE(leaf.ActiveInHierarchy());
    middle.SetParent(&root);
    EXPECT_TRUE(leaf.ActiveInHierarchy());

    struct Turn
    {
        Vec3 euler;
        Vec3 leafAt;
    };
    // The last turn repeats the first, so going back to an earlier angle is checked too.
    for (const Turn& turn : {Turn{{0, 90, 0}, {0, 0, -1}}, Turn{{0, 180, 0}, {-1, 0, 0}}, Turn{{0, 90, 0}, {0, 0, -1}}})
    {
        root.SetLocalEulerAngles(turn.euler);
        const Vec3 at = leaf.WorldPosition();
        EXPECT_NEAR(at.x, turn.leafAt.x, 1e-5f);
        EXPECT_NEAR(at.y, turn.leafAt.y, 1e-5f);
        EXPECT_NEAR(at.z, turn.leafAt.z, 1e-5f);
        // A matrix built afresh from the same angles gives the reference, so a rotation left over
        // from the previous turn would differ.
        const Vec3 expected = Mat4::RotationEuler(turn.euler).TransformVector({1, 0, 0});
        EXPECT_EQ(at, expected);
    }
}

TEST_F(SceneTest, ReloadingRebuildsTheSceneButKeepsSurvivingNodes)
{
    int builds = 0;
    scene.SetBuilder(
        [&builds](Scene& s)
        {
            ++builds;
            s.CreateNode("level").AddComponent<Probe>("level");
        });
    scene.BuildNow();
    // Made outside the builder, so a reload can't recreate it: finding it at the same address
    // afterwards means that it survived. The level node is made again, so its old Ref goes empty
    // while the lookup by name finds the new one.
    Node& keeper = scene.CreateNode("keeper");
    scene.DontDestroyOnLoad(keeper);
    Ref<Node> oldLevel(scene.Find("level"));
    scene.LoadFirstScene();
    driver.StepFrames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(oldLevel);
    EXPECT_NE(scene.Find("level"), nullptr);
    EXPECT_EQ(scene.Find("keeper"), &keeper);
}
