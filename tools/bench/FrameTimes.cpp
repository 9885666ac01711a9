// tessera-frame-times: the bot plays the real scene headless, as tessera-sim does, and the logic time of every
// frame (one Scene::Step, in processor time of the thread) is measured: in play (game not paused) and during the
// heaviest merge resolution of the run. The heaviest is the one with the largest combo, then the most frames, the
// first of equals: the game plays the same for the same seed, so every run measures the same cascade, whatever
// the machine's load does to its times. Prints one JSON object.
#include "Scripts/GameManager.h"
#include "Scripts/TilesHolderChecker.h"
#include "bot/Bot.h"
#include "engine/store/MemoryStore.h"
#include "host/GameHost.h"
#include "tools/CommandLine.h"
#include "tools/bench/Stats.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

using namespace tessera;
using nlohmann::json;

namespace
{

using SteadyClock = std::chrono::steady_clock;

// The processor time this thread has spent: a frame's logic time, which other processes on a shared machine do not
// stretch by taking the processor away in the middle of it.
double ThreadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Resolution
{
    std::vector<double> frameUs;
    double totalUs = 0;
    int largestCombo = 0;
    int level = 0;

    bool HeavierThan(const Resolution& other) const
    {
        return largestCombo != other.largestCombo ? largestCombo > other.largestCombo
                                                  : frameUs.size() > other.frameUs.size();
    }
};

json Figures(const std::vector<double>& frameUs)
{
    return {{"frames", frameUs.size()},
            {"medianUs", bench::Median(frameUs)},
            {"p99Us", bench::Percentile(frameUs, 99)},
            {"maxUs", bench::Percentile(frameUs, 100)}};
}

int BadValue(const std::string& option, const char* value)
{
    std::fprintf(stderr, "tessera-frame-times: %s needs a whole number, not '%s'\n", option.c_str(), value);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int levels = 30;
    std::uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--levels")
        {
            std::optional<int> given = cli::WholeNumberFrom(value, 1);
            if (!given)
            {
                return BadValue(option, value);
            }
            levels = *given;
        }
        else if (option == "--seed")
        {
            std::optional<std::uint64_t> given = cli::WholeNumber<std::uint64_t>(value);
            if (!given)
            {
                return BadValue(option, value);
            }
            seed = *given;
        }
    }
    GameHost host(std::make_unique<MemoryStore>(), std::make_unique<MemoryEventSink>(), seed,
                  LoadGameData(DefaultDataFolder()));
    Bot bot(host);
    HeadlessDriver& driver = host.Driver();
    std::vector<double> playUs;
    Resolution current;
    Resolution heaviest;
    const long frameLimit = static_cast<long>(levels) * 60 * 600;
    const SteadyClock::time_point runStart = SteadyClock::now();
    long frames = 0;
    for (; frames < frameLimit && static_cast<int>(bot.Levels().size()) < levels; ++frames)
    {
        bot.BeforeFrame();
        const bool checkingBefore = host.Checker().m_isCheckingTilesHolders;
        const double start = ThreadCpuMicroseconds();
        driver.StepFrames(1);
        const double us = ThreadCpuMicroseconds() - start;
        bot.AfterFrame();
        if (!host.Game().m_isGamePaused)
        {
            playUs.push_back(us);
        }
        if (checkingBefore || host.Checker().m_isCheckingTilesHolders)
        {
            current.frameUs.push_back(us);
            current.totalUs += us;
            current.largestCombo = std::max(current.largestCombo, host.Checker().CurrentMatchedCount());
            current.level = host.Game().levelNo;
        }
        else if (!current.frameUs.empty())
        {
            if (current.HeavierThan(heaviest))
            {
                heaviest = current;
            }
            current = Resolution{};
        }
    }
    const double wallSeconds = std::chrono::duration<double>(SteadyClock::now() - runStart).count();
    const double simulatedSeconds = static_cast<double>(frames) * driver.StepSeconds();
    json cascade = Figures(heaviest.frameUs);
    cascade["largestCombo"] = heaviest.largestCombo;
    cascade["totalUs"] = heaviest.totalUs;
    cascade["level"] = heaviest.level;
    json out{{"levels", bot.Levels().size()},
             {"frames", frames},
             {"simulatedSecondsPerWallSecond", simulatedSeconds / wallSeconds},
             {"play", Figures(playUs)},
             {"heaviestCascade", cascade}};
    std::cout << out.dump() << '\n';
    return static_cast<int>(bot.Levels().size()) == levels ? 0 : 1;
}
