#include "engine/HeadlessDriver.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

#include <benchmark/benchmark.h>

using namespace tessera;

namespace
{

class Ticker final : public Component
{
public:
    int frames = 0;
    void Update() override { ++frames; }

    Routine Loop()
    {
        while (true)
        {
            co_await WaitForSeconds(0.05f);
            co_await WaitForFrame();
        }
    }
};

} // namespace

// One headless frame of a scene with 500 nodes, 200 running routines and 200 running tweens.
static void BM_HeadlessFrame(benchmark::State& state)
{
    Scene scene;
    HeadlessDriver driver(scene);
    std::vector<Node*> nodes;
    for (int i = 0; i < 500; ++i)
    {
        // Groups of ten: a root and nine children.
        Node* parent = i % 10 == 0 ? nullptr : nodes[static_cast<std::size_t>(i / 10 * 10)];
        Node& node = scene.CreateNode("n" + std::to_string(i), parent);
        nodes.push_back(&node);
    }
    for (int i = 0; i < 200; ++i)
    {
        auto& ticker = nodes[static_cast<std::size_t>(i)]->AddComponent<Ticker>();
        ticker.StartCoroutine(ticker.Loop());
    }
    for (int i = 0; i < 200; ++i)
    {
        // Long enough never to finish while the benchmark runs.
        scene.Tweens().LocalMove(*nodes[static_cast<std::size_t>(300 + i)], {1, 2, 3}, 1e6f);
    }
    for (auto _ : state)
    {
        driver.StepFrames(1);
    }
    state.counters["routines"] = static_cast<double>(scene.Routines().RunningCount());
    state.counters["tweens"] = static_cast<double>(scene.Tweens().ActiveCount());
}
BENCHMARK(BM_HeadlessFrame);
