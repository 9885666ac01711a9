// A monkey plays the real scene: random presses, drags, releases and control clicks, with the game paused and
// running and panels open and closed, while the board's bookkeeping is checked after every frame.
#include "Scripts/GameManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderSpawner.h"
#include "bot/Invariants.h"
#include "engine/Camera.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/Ui.h"
#include "host/GameHost.h"

#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace tessera::testing
{
namespace
{

// 100 000 events in all, spread over shards that ctest runs side by side.
constexpr int kShards = 4;
// 100000 / 4 gives 25000 events for each shard.
constexpr int kEventsPerShard = 100000 / kShards;

// Turns random numbers into input events for the host's scene. It only queues them: the caller
// must step a frame afterwards for the game to act on them.
class Monkey
{
public:
    // The seed fixes the sequence of random numbers, so a failing run can be repeated from the
    // seed in its report.
    Monkey(GameHost& host, std::uint32_t seed) : m_host(host), m_random(seed) {}

    // Queues this frame's events (none to several) and returns how many.
    int QueueFrame()
    {
        // Zero is a possible count, so some frames pass without new input, and up to five events
        // can share one frame.
        const int count = Between(0, 5);
        for (int i = 0; i < count; ++i)
        {
            QueueOne();
        }
        // A control click counts as one event although it queues a press and a release; an attempt
        // that finds no control counts too.
        return count;
    }

    // The latest events, for the report of a broken rule.
    std::string History() const
    {
        std::ostringstream out;
        for (const std::string& event : m_history)
        {
            out << "  " << event << '\n';
        }
        return out.str();
    }

    int ControlClicks() const { return m_controlClicks; }

private:
    // Both ends are included and low must not exceed high, which is why callers test a list for
    // emptiness before asking for an index up to size - 1.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    float Chance() { return std::uniform_real_distribution<float>(0, 1)(m_random); }

    // One draw picks the kind of event: 20% presses, 35% moves, 20% releases and 25% control
    // clicks. Presses and releases are drawn independently, so they need not come in pairs.
    void QueueOne()
    {
        const float pick = Chance();
        Input& input = m_host.GetScene().GetInput();
        if (pick < 0.2f)
        {
            Vec2 at = SomewhereInteresting();
            input.PointerDown(at);
            Note("press", at);
        }
        else if (pick < 0.55f)
        {
            // Half of the moves stay within 60 of the last point, which gives short drags as well
            // as long jumps.
            Vec2 at = Chance() < 0.5f ? Near(m_last, 60) : SomewhereInteresting();
            input.PointerMove(at);
            Note("move", at);
        }
        else if (pick < 0.75f)
        {
            // Half of the releases land exactly on the last point, so that some presses end where
            // they began.
            Vec2 at = Chance() < 0.5f ? m_last : SomewhereInteresting();
            input.PointerUp(at);
            Note("release", at);
        }
        else
        {
            ClickAControl(input);
        }
    }

    void ClickAControl(Input& input)
    {
        // The controls are looked up anew for each click, so no pointer is kept across frames in
        // which the scene may change.
        std::vector<Selectable*> controls = m_host.GetScene().FindObjectsOfType<Selectable>();
        if (controls.empty())
        {
            return;
        }
        Selectable& control = *controls[static_cast<std::size_t>(Between(0, static_cast<int>(controls.size()) - 1))];
        // The click goes to the middle of the rectangle: edges at 100 and 300 give 200.
        UiElement::Rect r = control.ScreenRect();
        Vec2 at{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        input.PointerDown(at);
        input.PointerUp(at);
        ++m_controlClicks;
        Note("click " + control.GetNode().Name(), at);
    }

    // A tray stack, a cell, or anywhere on the screen.
    Vec2 SomewhereInteresting()
    {
        Scene& scene = m_host.GetScene();
        // The same draw serves both tests below. At 0.2 a tray stack is tried first; if the tray
        // is empty or the chosen slot holds none, 0.2 is also under 0.7 and a cell is used
        // instead. From 0.7 up the point is anywhere on the screen.
        const float pick = Chance();
        const auto& tray = m_host.Tray().tilesHolders;
        const auto& cells = m_host.Board().m_planes;
        if (pick < 0.35f && !tray.empty())
        {
            const auto& stack = tray[static_cast<std::size_t>(Between(0, static_cast<int>(tray.size()) - 1))];
            if (stack)
            {
                return Near(ScreenOf(stack->GetNode().WorldPosition()), 20);
            }
        }
        if (pick < 0.7f && !cells.empty())
        {
            const auto& cell = cells[static_cast<std::size_t>(Between(0, static_cast<int>(cells.size()) - 1))];
            return Near(ScreenOf(cell->GetNode().WorldPosition()), 40);
        }
        return {static_cast<float>(Between(0, scene.ScreenWidth())),
                static_cast<float>(Between(0, scene.ScreenHeight()))};
    }

    Vec2 ScreenOf(Vec3 world) const { return m_host.GetScene().MainCamera()->WorldToScreen(world); }

    // Shifts each coordinate by a whole number from -spread to spread. The result is not clamped,
    // so it can lie off the screen.
    Vec2 Near(Vec2 p, int spread)
    {
        return {p.x + static_cast<float>(Between(-spread, spread)), p.y + static_cast<float>(Between(-spread, spread))};
    }

    // Besides logging, this remembers the point that later moves and releases start from, so each
    // queued event has to pass through here.
    void Note(const std::string& what, Vec2 at)
    {
        m_last = at;
        std::ostringstream line;
        line << "frame " << m_host.GetScene().GetTime().frameCount << ": " << what << " at (" << at.x << ", " << at.y
             << ")";
        m_history.push_back(line.str());
        // Keeps the latest 40 events, which bounds both memory and the length of a failure report.
        if (m_history.size() > 40)
        {
            m_history.pop_front();
        }
    }

    // Held by reference, so the host must outlive the monkey.
    GameHost& m_host;
    std::mt19937 m_random;
    Vec2 m_last;
    std::deque<std::string> m_history;
    int m_controlClicks = 0;
};

// A panel counts as open only if its parents are active too; an unset reference is skipped.
bool AnyPanelOpen(GameManager& game)
{
    for (const Ref<Node>& panel :
         {game.settingsPanel, game.retryPanel, game.winPanel, game.m_shopPanel, game.m_rewardPanel})
    {
        if (panel && panel->ActiveInHierarchy())
        {
            return true;
        }
    }
    return false;
}

class MonkeyPlay : public ::testing::TestWithParam<int>
{
};

TEST_P(MonkeyPlay, KeepsTheBoardsBookkeepingEveryFrame)
{
    // Shards 0 to 3 use seeds 1 to 4, for the game and the monkey alike.
    const auto seed = static_cast<std::uint32_t>(GetParam() + 1);
    GameHost host(std::make_unique<MemoryStore>(), std::make_unique<MemoryEventSink>(), seed,
                  LoadGameData(DefaultDataFolder()));
    Monkey monkey(host, seed);
    int pausedFrames = 0;
    int runningFrames = 0;
    int panelFrames = 0;
    // The loop counts events, not frames, so a frame without events does not advance it. The last
    // frame may overshoot: 24999 plus 5 ends at 25004.
    for (int events = 0; events < kEventsPerShard;)
    {
        events += monkey.QueueFrame();
        host.Driver().StepFrames(1);
        // The check follows directly on the step, so a broken rule is caught in the frame where it
        // first shows and the history still holds the events that led to it.
        if (auto broken = CheckInvariants(host))
        {
            FAIL() << "seed " << seed << ", after " << events << " events: " << *broken << "\nlatest events:\n"
                   << monkey.History();
        }
        GameManager& game = host.Game();
        (game.m_isGamePaused ? pausedFrames : runningFrames) += 1;
        panelFrames += AnyPanelOpen(game) ? 1 : 0;
    }
    // The monkey reached the states it is meant to mix.
    EXPECT_GT(pausedFrames, 0);
    // Together with its neighbours this guards against an empty success, such as a run that stayed
    // paused or opened no panel.
    EXPECT_GT(runningFrames, 0);
    EXPECT_GT(panelFrames, 0);
    EXPECT_GT(monkey.ControlClicks(), 0);
    RecordProperty("pausedFrames", pausedFrames);
    RecordProperty("runningFrames", runningFrames);
    RecordProperty("panelFrames", panelFrames);
}

INSTANTIATE_TEST_SUITE_P(Shards, MonkeyPlay, ::testing::Range(0, kShards));

} // namespace
} // namespace tessera::testing
