// tessera-bench: the figures of ./bench. Runs each measurement several times and reports the median of the runs
// with their spread (smallest and largest), as JSON (--out) and as a Markdown table on standard output.
#include "tools/CommandLine.h"
#include "tools/bench/Process.h"
#include "tools/bench/Stats.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using nlohmann::json;
using namespace tessera::bench;

namespace
{

namespace fs = std::filesystem;

// Parse fills this once and every measuring function then reads it through a const reference. An
// option that was not given keeps the default written here, so an empty path is how a part of the
// benchmark learns that it was not asked for.
struct Options
{
    std::string simulator;
    std::string frameTimes;
    // The bare window the client is compared with. When this is empty the render figures are
    // skipped even if the client exists, because they set each of the client's costs beside this
    // program's.
    std::string clearFrames;
    std::string client;         // empty or missing: the render figures are skipped
    std::string webDir;         // the built browser game; empty: its sizes are skipped
    std::string browserFigures; // JSON of browser-first-frame.mjs; empty: the browser's start is skipped
    std::string lighthouse;     // JSON of lighthouse-scores.mjs; empty: the audit is skipped
    std::string out = "bench-results/results.json";
    int runs = 5;
    int levels = 200;
    int frameLevels = 30;
    int renderFrames = 600;
    // A phone at device scale 2 and one at device scale 3; start-up and memory are measured at the first.
    std::vector<std::string> sizes = {"720x1280", "1170x2532"};
    // Tells the built-in sizes apart from sizes the user chose: the first --size drops the
    // defaults and later ones add to the list.
    bool sizesGiven = false;
};

void Usage()
{
    std::puts("usage: tessera-bench --simulator PATH --frame-times PATH [--clear-frames PATH] [--client PATH]\n"
              "                     [--web-dir DIR] [--browser-figures FILE] [--lighthouse FILE] [--runs N]\n"
              "                     [--levels N] [--frame-levels N] [--render-frames N] [--size WxH]... [--out FILE]");
}

// Returns a pointer to a member rather than to a value, so one table serves any Options object:
// "--levels" gives &Options::levels, which Parse applies with o.*count. A null result means the
// name is not a count option, and Parse goes on to compare it with --size.
int Options::*CountOption(const std::string& option)
{
    static const std::pair<const char*, int Options::*> kCounts[] = {{"--runs", &Options::runs},
                                                                     {"--levels", &Options::levels},
                                                                     {"--frame-levels", &Options::frameLevels},
                                                                     {"--render-frames", &Options::renderFrames}};
    for (const auto& [name, field] : kCounts)
    {
        if (option == name)
            return field;
    }
    return nullptr;
}

// A count of 1 or more; otherwise says which option had a bad value.
bool ReadCount(const std::string& option, const std::string& text, int& out)
{
    // The argument 1 also fixes the type as int. Thus "0", "-3", "5x", an empty text and a number
    // too large for an int are all refused, and `out` keeps its old value.
    if (std::optional<int> value = tessera::cli::WholeNumberFrom(text, 1))
    {
        out = *value;
        return true;
    }
    std::fprintf(stderr, "tessera-bench: %s needs a whole number of 1 or more, not '%s'\n", option.c_str(),
                 text.c_str());
    return false;
}

// Takes the arguments in pairs of option and value, as there is no option without a value. A
// missing value, an unknown name or a bad count gives false, on which main prints the usage. When
// an option is repeated the last value counts, except for --size, which collects.
bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (i + 1 >= argc)
        {
            return false;
        }
        // Steps over the value as well, so the loop's own increment lands on the next option name.
        // The value is taken as it stands, even if it starts with two dashes.
        const std::string v = argv[++i];
        if (a == "--simulator")
            o.simulator = v;
        else if (a == "--frame-times")
            o.frameTimes = v;
        else if (a == "--clear-frames")
            o.clearFrames = v;
        else if (a == "--client")
            o.client = v;
        else if (a == "--web-dir")
            o.webDir = v;
        else if (a == "--browser-figures")
            o.browserFigures = v;
        else if (a == "--lighthouse")
            o.lighthouse = v;
        else if (a == "--out")
            o.out = v;
        else if (int Options::*count = CountOption(a))
        {
            if (!ReadCount(a, v, o.*count))
                return false;
        }
        else if (a == "--size")
        {
            // Must happen once: clearing on each --size would keep just the last one. The list
            // cannot end up empty, since a push follows the clear, and RenderFigures relies on
            // that when it takes the front element.
            if (!o.sizesGiven)
            {
                o.sizes.clear();
                o.sizesGiven = true;
            }
            o.sizes.push_back(v);
        }
        else
            return false;
    }
    // The two programs that are run without a condition are required; the rest can be left out,
    // and their figures are then marked as skipped.
    return !o.simulator.empty() && !o.frameTimes.empty() && o.runs > 0;
}

// The median of the runs, their smallest and largest value, and every run.
json Spread(const std::vector<double>& runs)
{
    // Row prints the first three keys and PairedSpread reads "runs". The runs stay in the order
    // they were measured, so that entry i of two figures comes from the same round and can be
    // compared.
    return {{"median", Median(runs)}, {"min", Percentile(runs, 0)}, {"max", Percentile(runs, 100)}, {"runs", runs}};
}

// Searches from the end, so a program may print other text before its figures. If several lines
// hold an object, the last one counts.
json LastJsonLine(const ChildRun& run, const std::string& what)
{
    for (auto line = run.lines.rbegin(); line != run.lines.rend(); ++line)
    {
        // With exceptions turned off, a line that is not JSON gives a discarded value and the
        // search goes on. The object test passes over lines such as "42", which are valid JSON but
        // hold no named figures.
        json doc = json::parse(line->text, nullptr, false);
        if (!doc.is_discarded() && doc.is_object())
        {
            return doc;
        }
    }
    throw std::runtime_error(what + " printed no figures (status " + std::to_string(run.status) + ")");
}

// For a program whose JSON runs over several lines: the lines are joined again and parsed as one
// document, so any other text among them makes the parse fail. LastJsonLine is the counterpart for
// figures on a single line.
json WholeOutput(const ChildRun& run, const std::string& what)
{
    std::string text;
    for (const TimedLine& line : run.lines)
    {
        text += line.text + '\n';
    }
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded())
    {
        throw std::runtime_error(what + " printed no JSON summary (status " + std::to_string(run.status) + ")");
    }
    return doc;
}

// Goes to stderr, which keeps standard output to the Markdown table alone. `run` counts from 0 and
// is shown from 1.
void Progress(const std::string& what, int run, int runs)
{
    std::fprintf(stderr, "bench: %s, run %d of %d\n", what.c_str(), run + 1, runs);
}

// Speed is the game time of all levels added up, divided by the wall time of the whole child
// process, so process start-up counts against it. Levels adding up to 12000 seconds, simulated in
// 4 seconds of wall time, give 3000.
json SimulatorFigures(const Options& o)
{
    std::vector<double> speed;
    std::vector<double> peakMb;
    for (int run = 0; run < o.runs; ++run)
    {
        Progress("tessera-sim over " + std::to_string(o.levels) + " levels", run, o.runs);
        ChildRun child = RunChild({o.simulator, "--levels", std::to_string(o.levels), "--seed", "1"});
        json summary = WholeOutput(child, "tessera-sim");
        double simulated = 0;
        // at() throws when a key is absent, and main turns that into an error message instead of a
        // figure made from missing data.
        for (const json& level : summary.at("levels"))
        {
            simulated += level.at("seconds").get<double>();
        }
        speed.push_back(simulated / child.wallSeconds);
        // Kilobytes to megabytes by 1024: 51200 KB becomes 50.0.
        peakMb.push_back(static_cast<double>(child.peakResidentKb) / 1024.0);
    }
    return {{"levels", o.levels}, {"simulatedSecondsPerWallSecond", Spread(speed)}, {"peakResidentMb", Spread(peakMb)}};
}

// Each run yields one value per list, and the lists are summarised at the end. The spread is
// therefore that of whole runs, such as the median of the runs' 99th percentiles, and not that of
// single frames.
json LogicFigures(const Options& o)
{
    std::vector<double> playMedian, playP99, cascadeMedian, cascadeP99, combo, level;
    for (int run = 0; run < o.runs; ++run)
    {
        Progress("logic frame times over " + std::to_string(o.frameLevels) + " levels", run, o.runs);
        json figures = LastJsonLine(RunChild({o.frameTimes, "--levels", std::to_string(o.frameLevels), "--seed", "1"}),
                                    "tessera-frame-times");
        // A key the program did not print reads as null here, and null does not convert to a
        // double: the library throws and main reports it. The same holds for the lines below.
        playMedian.push_back(figures["play"]["medianUs"]);
        playP99.push_back(figures["play"]["p99Us"]);
        cascadeMedian.push_back(figures["heaviestCascade"]["medianUs"]);
        cascadeP99.push_back(figures["heaviestCascade"]["p99Us"]);
        // Combo and level are counts, not times. They are kept as doubles so they can pass through
        // Spread, and Table prints their medians without decimals to say which cascade was
        // measured.
        combo.push_back(figures["heaviestCascade"]["largestCombo"]);
        level.push_back(figures["heaviestCascade"]["level"]);
    }
    return {{"levels", o.frameLevels},
            {"playMedianUs", Spread(playMedian)},
            {"playP99Us", Spread(playP99)},
            {"heaviestCascadeMedianUs", Spread(cascadeMedian)},
            {"heaviestCascadeP99Us", Spread(cascadeP99)},
            {"heaviestCascadeCombo", Spread(combo)},
            {"heaviestCascadeLevel", Spread(level)}};
}

// The software renderer's thread settings the frames are measured with: one thread, and the driver's own choice.
// (llvmpipe reads LP_NUM_THREADS; other drivers ignore it.)
struct Threads
{
    // Becomes a key in the results. RenderRows looks the settings up by the same strings, so a
    // rename has to be made in both places.
    const char* name;
    // NAME=value entries handed to RunChild, the same for the game and for the floor, so the two
    // are compared under equal conditions.
    std::vector<std::string> environment;
};
const Threads kThreadSettings[] = {{"oneRendererThread", {"LP_NUM_THREADS=1"}}, {"defaultThreads", {}}};
// Given to both the game and the bare window in the cold half of StartFigures; the warm half
// passes no extra entries. Mesa's drivers read this variable.
const std::vector<std::string> kColdShaderCache = {"MESA_SHADER_CACHE_DISABLE=true"};

// The level the bot plays on while frames are measured: far enough in for stacks, merges and cascades.
constexpr int kBenchLevel = 5;

struct ClientFrames
{
    double wallMedianMs = 0;
    double cpuMedianMs = 0;
    double cpuP99Ms = 0;
    // Negative until the line is seen, which lets ReadClientBench tell a missing report from a
    // measured time of 0.
    double firstFrameCpuMs = -1;
    // Stands when the report has no sample count that can be read; a missing count is not treated
    // as an error.
    int samples = 4;
    int level = 0;
    std::string renderer;
};

// The client's --bench-frames report: "bench: first frame drawn, cpu N ms", "bench: ... 1 sample per pixel, on X",
// "  level N when measured", "  frame time: median ..." and "  frame cpu (all threads): median ...".
ClientFrames ReadClientBench(const ChildRun& run)
{
    // Each line is tried against every pattern. sscanf leaves its targets alone when the fixed
    // text in front of the number does not match, so lines of other kinds do no harm and the order
    // of the report does not matter.
    ClientFrames out;
    bool found = false;
    double p99 = 0;
    for (const TimedLine& line : run.lines)
    {
        const char* text = line.text.c_str();
        std::sscanf(text, "bench: first frame drawn, cpu %lf ms", &out.firstFrameCpuMs);
        std::sscanf(text, "  level %d when measured", &out.level);
        // The wall time's 99th percentile is read into a local and not passed on; the results
        // carry that percentile for CPU time alone.
        std::sscanf(text, "  frame time: median %lf ms, 99th percentile %lf ms", &out.wallMedianMs, &p99);
        // The scan stands before `found ||` on purpose. The other way round, a match on an earlier
        // line would short-circuit the expression and a later line would no longer be read.
        found = std::sscanf(text, "  frame cpu (all threads): median %lf ms, 99th percentile %lf ms", &out.cpuMedianMs,
                            &out.cpuP99Ms) == 2 ||
                found;
        // rfind with position 0 is a "starts with" test: it can match at the start of the line and
        // nowhere else.
        if (const auto at = line.text.find("sample"); at != std::string::npos && line.text.rfind("bench:", 0) == 0)
        {
            // Looks back from the word "sample" to the comma before it and reads the number in
            // between: in "bench: 720x1280, 4 samples per pixel, on X" the scan starts at " 4
            // samples" and gives 4. Without a comma, npos + 1 wraps to 0, the scan starts at
            // "bench", finds no number and leaves the default.
            std::sscanf(line.text.substr(line.text.rfind(',', at) + 1).c_str(), "%d", &out.samples);
            if (const auto on = line.text.find(" on "); on != std::string::npos)
            {
                // Skips the four characters of " on " and takes the rest of the line as the
                // renderer's name.
                out.renderer = line.text.substr(on + 4);
            }
        }
    }
    // The CPU line with both its numbers and the first-frame line are required. Level, sample
    // count, renderer and wall time keep their defaults when their lines are absent.
    if (!found || out.firstFrameCpuMs < 0)
    {
        throw std::runtime_error("the client printed no frame times (status " + std::to_string(run.status) + ")");
    }
    return out;
}

// "first frame, cpu N ms" of tessera-clear-frames.
double FirstFrameCpuMs(const ChildRun& run, const std::string& what)
{
    double cpuMs = -1;
    // The emptiness test has to come first, as front() on an empty list is undefined. The time
    // must be on the very first line; later lines are not searched.
    if (run.lines.empty() || std::sscanf(run.lines.front().text.c_str(), "first frame, cpu %lf ms", &cpuMs) != 1)
    {
        throw std::runtime_error(what + " did not report its first frame (status " + std::to_string(run.status) + ")");
    }
    return cpuMs;
}

// The client with the benchmark's arguments on a fresh data folder, so every run starts from the first level
// and the bot climbs the same way.
ChildRun RunClient(const Options& o, const std::string& size, const fs::path& dataDir,
                   const std::vector<std::string>& args, const std::vector<std::string>& environment = {})
{
    std::error_code ignored;
    // Deletes everything under dataDir, so callers must pass a folder that belongs to this tool
    // alone. A folder that is not there yet, as before the first run, is not an error, and the
    // error_code form keeps other failures from throwing.
    fs::remove_all(dataDir, ignored);
    std::vector<std::string> command = {o.client, "--size", size, "--data-dir", dataDir.string()};
    command.insert(command.end(), args.begin(), args.end());
    return RunChild(command, environment);
}

// Shared by the frame figures and the start figures, which ask for a single frame, so both put the
// client on the same level.
std::vector<std::string> FramesInPlay(int frames)
{
    return {"--bench-frames", std::to_string(frames), "--bench-level", std::to_string(kBenchLevel)};
}

// Per run and thread setting, the game in play and the floor under it, one after the other in the same window
// size: CPU time of every thread per frame, and the wall time beside it.
json RenderFiguresAt(const Options& o, const std::string& size, const fs::path& dataDir)
{
    json out{{"size", size}, {"frames", o.renderFrames}};
    // Thread setting, then figure name, then one value per run.
    std::map<std::string, std::map<std::string, std::vector<double>>> figures;
    // Outlives the loops because renderer, sample count and level are reported once per size,
    // taken from the last client run. They are not checked for being equal between runs.
    ClientFrames last;
    for (int run = 0; run < o.runs; ++run)
    {
        for (const Threads& threads : kThreadSettings)
        {
            Progress(std::string("client frames at ") + size + ", " + threads.name, run, o.runs);
            std::map<std::string, std::vector<double>>& f = figures[threads.name];
            last = ReadClientBench(RunClient(o, size, dataDir, FramesInPlay(o.renderFrames), threads.environment));
            f["gameCpuMedianMs"].push_back(last.cpuMedianMs);
            f["gameCpuP99Ms"].push_back(last.cpuP99Ms);
            f["gameWallMedianMs"].push_back(last.wallMedianMs);
            // The floor draws one full-screen picture, with the same frame count, size and
            // environment as the game run just before it. Running the two back to back lets a slow
            // spell of the machine fall on both, which makes the run-by-run ratio steadier than
            // the single times.
            json floor = LastJsonLine(
                RunChild({o.clearFrames, "--picture", "--frames", std::to_string(o.renderFrames), "--size", size},
                         threads.environment),
                "tessera-clear-frames");
            f["floorCpuMedianMs"].push_back(floor["cpuMedianMs"]);
            f["floorCpuP99Ms"].push_back(floor["cpuP99Ms"]);
            f["floorWallMedianMs"].push_back(floor["medianMs"]);
        }
    }
    out["samplesPerPixel"] = last.samples;
    out["renderer"] = last.renderer;
    out["level"] = last.level;
    for (const auto& [threads, named] : figures)
    {
        for (const auto& [name, values] : named)
        {
            // Indexing with a new thread setting creates the nested object, so the result reads
            // out["oneRendererThread"]["gameCpuMedianMs"]["median"].
            out[threads][name] = Spread(values);
        }
    }
    return out;
}

// Start to the first drawn frame in processor time (every thread), with the shader cache warm and with it off,
// and peak memory, each against a bare window that opens, clears once and exits; all interleaved run by run.
json StartFigures(const Options& o, const std::string& size, const fs::path& dataDir)
{
    std::map<std::string, std::vector<double>> f;
    for (int run = 0; run < o.runs; ++run)
    {
        Progress("start-up at " + size, run, o.runs);
        for (const bool cold : {false, true})
        {
            const std::vector<std::string> environment = cold ? kColdShaderCache : std::vector<std::string>{};
            // Appended to the figure names, giving keys such as gameFirstFrameCpuMsWarm; StartRows
            // builds the same names from the same two words.
            const std::string cache = cold ? "Cold" : "Warm";
            ChildRun game = RunClient(o, size, dataDir, FramesInPlay(1), environment);
            f["gameFirstFrameCpuMs" + cache].push_back(ReadClientBench(game).firstFrameCpuMs);
            ChildRun bare = RunChild({o.clearFrames, "--frames", "0", "--size", size}, environment);
            f["bareFirstFrameCpuMs" + cache].push_back(FirstFrameCpuMs(bare, "the bare window"));
            // Memory is taken from the warm pair alone, so there is one value per run and the cold
            // runs do not mix into it.
            if (!cold)
            {
                f["gamePeakResidentMb"].push_back(static_cast<double>(game.peakResidentKb) / 1024.0);
                f["barePeakResidentMb"].push_back(static_cast<double>(bare.peakResidentKb) / 1024.0);
            }
        }
    }
    json out{{"size", size}};
    for (const auto& [name, values] : f)
    {
        out[name] = Spread(values);
    }
    return out;
}

// "  cpu per second (all threads): N ms" and the line before it, of the client's --bench-seconds.
json LoopRun(const ChildRun& run)
{
    double cpuMs = -1;
    long steps = 0;
    long drawn = 0;
    for (const TimedLine& line : run.lines)
    {
        std::sscanf(line.text.c_str(), "  cpu per second (all threads): %lf ms", &cpuMs);
        // Takes the last ": " of a line starting with "bench: ", since the prefix itself holds
        // one. In "bench: 10 s in play: 600 steps, 480 frames drawn" the scan begins at ": 600
        // steps" and reads 600 and 480. On other lines the pattern fails and both counts stay as
        // they were.
        if (const auto at = line.text.rfind(": "); line.text.rfind("bench: ", 0) == 0 && at != std::string::npos)
        {
            std::sscanf(line.text.c_str() + at, ": %ld steps, %ld frames drawn", &steps, &drawn);
        }
    }
    // The CPU line alone decides whether the run is usable; step and frame counts that were not
    // found are passed on as 0.
    if (cpuMs < 0)
    {
        throw std::runtime_error("the client printed no CPU per second (status " + std::to_string(run.status) + ")");
    }
    return {{"cpuMsPerSecond", cpuMs}, {"steps", steps}, {"framesDrawn", drawn}};
}

// Ten seconds of the window's own loop in play (the bot at level 5) and left at rest on a level without the
// first level's guide hand, one after the other in every run.
json RestFigures(const Options& o, const std::string& size, const fs::path& dataDir)
{
    constexpr int kSeconds = 10;
    std::map<std::string, std::vector<double>> f;
    for (int run = 0; run < o.runs; ++run)
    {
        Progress("the window's loop in play and at rest at " + size, run, o.runs);
        for (const bool rest : {false, true})
        {
            std::vector<std::string> args = {"--bench-seconds", std::to_string(kSeconds), "--bench-level",
                                             rest ? "2" : std::to_string(kBenchLevel)};
            if (rest)
            {
                args.push_back("--bench-rest");
            }
            json figures = LoopRun(RunClient(o, size, dataDir, args));
            const std::string name = rest ? "rest" : "play";
            f[name + "CpuMsPerSecond"].push_back(figures["cpuMsPerSecond"]);
            // 480 frames drawn in 600 steps give 0.8. The lower bound of 1 keeps a run that
            // reported no steps from dividing by zero.
            f[name + "FramesDrawnPerStep"].push_back(figures["framesDrawn"].get<double>() /
                                                     std::max(1.0, figures["steps"].get<double>()));
        }
    }
    json out{{"size", size}, {"seconds", kSeconds}};
    for (const auto& [name, values] : f)
    {
        out[name] = Spread(values);
    }
    return out;
}

json RenderFigures(const Options& o)
{
    // A missing client is a normal state, not a failure: the object with "skipped" takes the place
    // of the figures, and Table tests for that key before it reads any others.
    if (o.client.empty() || !fs::exists(o.client) || o.clearFrames.empty())
    {
        return {{"skipped", "the client (./play) is not built yet"}};
    }
    // The process id in the name keeps two benchmarks running at the same time from deleting each
    // other's data folder, which RunClient empties before each start.
    const fs::path dataDir = fs::temp_directory_path() / ("tessera-bench-" + std::to_string(getpid()));
    json sizes = json::array();
    for (const std::string& size : o.sizes)
    {
        sizes.push_back(RenderFiguresAt(o, size, dataDir));
    }
    // Start-up, memory and the loop are measured at the first size alone, so the order of the
    // --size options matters.
    json start = StartFigures(o, o.sizes.front(), dataDir);
    json rest = RestFigures(o, o.sizes.front(), dataDir);
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
    return {{"sizes", sizes}, {"start", start}, {"rest", rest}};
}

// The browser's start, measured by browser-first-frame.mjs (./bench runs it).
json BrowserFigures(const Options& o)
{
    if (o.browserFigures.empty())
    {
        return {{"skipped", "no browser to measure the start in"}};
    }
    // A file that cannot be opened reads as empty, which parses to a discarded value and ends in
    // the same error as broken JSON.
    std::ifstream in(o.browserFigures);
    json runs = json::parse(in, nullptr, false);
    if (runs.is_discarded() || !runs.contains("gameFirstFrameMs") || !runs.contains("blankFirstFrameMs"))
    {
        throw std::runtime_error("the browser's start figures in " + o.browserFigures + " are not readable");
    }
    return {{"gameFirstFrameMs", Spread(runs["gameFirstFrameMs"].get<std::vector<double>>())},
            {"blankFirstFrameMs", Spread(runs["blankFirstFrameMs"].get<std::vector<double>>())}};
}

// Lighthouse's mobile scores of the served browser game, measured by lighthouse-scores.mjs (./bench runs it).
json LighthouseFigures(const Options& o)
{
    // Used both as keys in the script's JSON and as keys in the results, where LighthouseRows
    // looks them up.
    static const char* const kCategories[] = {"accessibility", "seo", "bestPractices", "performance"};
    if (o.lighthouse.empty())
    {
        return {{"skipped", "no Lighthouse to audit the browser game with"}};
    }
    std::ifstream in(o.lighthouse);
    json runs = json::parse(in, nullptr, false);
    json scores;
    for (const char* category : kCategories)
    {
        // The order of these tests matters: `runs` is not const, so indexing it with an absent
        // name would add an entry, and contains() stops that. Empty lists are refused because
        // Spread needs at least one value.
        if (runs.is_discarded() || !runs.contains(category) || !runs[category].is_array() || runs[category].empty())
        {
            throw std::runtime_error("the Lighthouse scores in " + o.lighthouse + " are not readable");
        }
        scores[category] = Spread(runs[category].get<std::vector<double>>());
    }
    return scores;
}

// What a server sending the file compressed at the strongest setting puts on the wire.
std::size_t GzipBytes(const std::string& bytes)
{
    // Zeroed because zlib reads the allocator fields before it starts; null there selects its own
    // allocation functions.
    z_stream stream{};
    // 15 asks for the largest window, 32 KB, and adding 16 makes zlib write a gzip header and
    // trailer in place of its own, so those bytes count towards the size.
    constexpr int kGzipWindowBits = 15 + 16;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    {
        throw std::runtime_error("zlib cannot start compressing");
    }
    // deflateBound needs the stream set up first, as its answer depends on the settings. It is an
    // upper limit on the output, which is why a single deflate call with Z_FINISH is enough and no
    // loop is needed.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    // The cast removes const because zlib declares the input pointer without it; deflate does not
    // write to the input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    // Frees the stream before the result is tested, so the exception below does not leak it. The
    // compressed bytes themselves are dropped, as the caller needs just their number.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
    {
        throw std::runtime_error("zlib could not compress a file of the browser game");
    }
    return written;
}

// The files a page loads, as its service worker lists them to keep offline (`const kFiles = {name: digest};`),
// and the service worker itself. The install sheet's pictures are not among them: a browser fetches those only
// when it offers to install the game.
std::vector<std::string> FilesAPageLoads(const fs::path& site)
{
    std::ifstream in(site / "sw.js", std::ios::binary);
    const std::string worker{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr std::string_view kList = "const kFiles = ";
    const std::size_t start = worker.find(kList);
    // Without a start there is no sense in looking for an end: npos is carried over, so the one
    // test below covers both. A missing sw.js reads as empty and ends there too.
    const std::size_t end = start == std::string::npos ? start : worker.find("};", start);
    if (end == std::string::npos)
    {
        throw std::runtime_error("the service worker in " + site.string() + " lists no files to keep");
    }
    // Cuts out the object with its closing brace but without the semicolon. In `const kFiles =
    // {"a.js":"x"};` the marker is 15 characters long and "};" is found at 26, so the range is 15
    // up to but not including 27. The text must be strict JSON with quoted names; otherwise the
    // parser throws.
    const json files = json::parse(worker.begin() + static_cast<std::ptrdiff_t>(start + kList.size()),
                                   worker.begin() + static_cast<std::ptrdiff_t>(end + 1));
    std::vector<std::string> names{"sw.js"};
    for (const auto& [name, digest] : files.items())
    {
        names.push_back(name);
    }
    return names;
}

// The files a browser downloads to play, largest first, with their size as stored and as sent compressed.
json WebFigures(const Options& o)
{
    if (o.webDir.empty() || !fs::is_directory(o.webDir))
    {
        return {{"skipped", "the browser game is not built"}};
    }
    json files = json::array();
    std::size_t totalGzip = 0;
    for (const std::string& name : FilesAPageLoads(o.webDir))
    {
        // Binary mode, so that the size counted is that of the stored bytes.
        std::ifstream in(fs::path(o.webDir) / name, std::ios::binary);
        if (!in)
        {
            throw std::runtime_error("the browser game has no " + name + ", which its pages load");
        }
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t gzip = GzipBytes(bytes);
        // Each file is compressed by itself, as it would be sent, so the total is a sum of
        // separate results and not the size of one archive.
        totalGzip += gzip;
        files.push_back({{"file", name}, {"bytes", bytes.size()}, {"gzipBytes", gzip}});
    }
    // Sorted by stored size, not by compressed size, so the gzip column of the table need not fall
    // from row to row. Files of equal size have no fixed order.
    std::sort(files.begin(), files.end(), [](const json& a, const json& b) { return a["bytes"] > b["bytes"]; });
    return {{"files", files}, {"totalGzipBytes", totalGzip}};
}

std::string CpuModel()
{
    // This file exists on Linux; where it cannot be opened the loop ends at once and the name is
    // "unknown".
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("model name", 0) == 0)
        {
            // The first match is enough. Past the colon there is one space, hence the 2: "model
            // name : X" gives "X".
            return line.substr(line.find(':') + 2);
        }
    }
    return "unknown";
}

std::string Number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// `spread` is an object made by Spread; its numbers convert to double on the way into Number.
// Figure texts go into the table as they are, so a "|" inside one would split its cell.
void Row(std::ostream& out, const std::string& figure, const json& spread, const std::string& unit, int decimals)
{
    out << "| " << figure << " | " << Number(spread["median"], decimals) << ' ' << unit << " | "
        << Number(spread["min"], decimals) << " – " << Number(spread["max"], decimals) << ' ' << unit << " |\n";
}

// The runs of two figures taken in turn, paired run by run: the spread of their ratios or differences.
template <typename Pair>
std::string PairedSpread(const json& a, const json& b, Pair pair, int decimals, const std::string& unit = "")
{
    std::vector<double> paired;
    // Stops at the shorter list, so a run without a partner is left out. With no pairs at all the
    // cell stays empty.
    for (std::size_t i = 0; i < a["runs"].size() && i < b["runs"].size(); ++i)
    {
        paired.push_back(pair(a["runs"][i].get<double>(), b["runs"][i].get<double>()));
    }
    if (paired.empty())
    {
        return "";
    }
    return Number(Percentile(paired, 0), decimals) + " – " + Number(Percentile(paired, 100), decimals) +
           (unit.empty() ? "" : " " + unit) + ", run by run";
}

// The middle column divides the medians, while the last one shows the range of the ratios within
// each run. Runs of 4, 6 and 10 against 2, 3 and 4 give 6 / 3 = 2.00, beside "2.00 – 2.50, run by
// run".
void Ratio(std::ostream& out, const std::string& figure, const json& numerator, const json& denominator)
{
    out << "| " << figure << " | " << Number(numerator["median"].get<double>() / denominator["median"].get<double>(), 2)
        << " | "
        << PairedSpread(
               numerator, denominator, [](double a, double b) { return a / b; }, 2)
        << " |\n";
}

// The counterpart of Ratio for amounts that add up, such as memory: what the client needs on top
// of the bare window.
void Difference(std::ostream& out, const std::string& figure, const json& a, const json& b, const std::string& unit)
{
    out << "| " << figure << " | " << Number(a["median"].get<double>() - b["median"].get<double>(), 1) << ' ' << unit
        << " | "
        << PairedSpread(
               a, b, [](double x, double y) { return x - y; }, 1)
        << " |\n";
}

void RenderRows(std::ostream& out, const json& render)
{
    const std::string size = render["size"].get<std::string>();
    const std::string level = std::to_string(render["level"].get<int>());
    // The first of each pair must be a name from kThreadSettings. `render` is const, so looking up
    // a name that is not there cannot create an entry.
    for (const auto& [threads, label] : {std::pair{"oneRendererThread", "one renderer thread"},
                                         std::pair{"defaultThreads", "the renderer's default threads"}})
    {
        const json& f = render[threads];
        const std::string at = size + ", " + label;
        Row(out, "CPU per frame (all threads), game in play at level " + level + ", " + at + ", median",
            f["gameCpuMedianMs"], "ms", 2);
        Row(out, "CPU per frame (all threads), game, " + at + ", 99th percentile", f["gameCpuP99Ms"], "ms", 2);
        Row(out, "CPU per frame (all threads), floor: one full-screen textured picture, " + at + ", median",
            f["floorCpuMedianMs"], "ms", 2);
        Ratio(out, "**game frame / floor frame, CPU, " + at + "** (medians)", f["gameCpuMedianMs"],
              f["floorCpuMedianMs"]);
        Row(out, "wall time per frame, game, " + at + ", median", f["gameWallMedianMs"], "ms", 2);
        Row(out, "wall time per frame, floor, " + at + ", median", f["floorWallMedianMs"], "ms", 2);
    }
}

void StartRows(std::ostream& out, const json& start)
{
    // The first of each pair completes the key names that StartFigures wrote; the second is the
    // wording for the reader.
    for (const auto& [cache, label] : {std::pair{"Warm", "warm"}, std::pair{"Cold", "cold (no shader cache)"}})
    {
        Row(out, std::string("start to first drawn frame, CPU, game, shader cache ") + label,
            start[std::string("gameFirstFrameCpuMs") + cache], "ms", 0);
        Row(out, std::string("start to first frame, CPU, bare window, shader cache ") + label,
            start[std::string("bareFirstFrameCpuMs") + cache], "ms", 0);
        Ratio(out, std::string("**start, game / bare window, shader cache ") + label + "** (medians)",
              start[std::string("gameFirstFrameCpuMs") + cache], start[std::string("bareFirstFrameCpuMs") + cache]);
    }
    Row(out, "peak resident memory of the client", start["gamePeakResidentMb"], "MB", 1);
    Row(out, "peak resident memory of a bare window", start["barePeakResidentMb"], "MB", 1);
    Difference(out, "**client peak memory − bare window's** (medians)", start["gamePeakResidentMb"],
               start["barePeakResidentMb"], "MB");
}

void RestRows(std::ostream& out, const json& rest)
{
    const std::string at = rest["size"].get<std::string>() + ", " + std::to_string(rest["seconds"].get<int>()) + " s";
    Row(out, "CPU per second (all threads) of the window's loop in play, " + at, rest["playCpuMsPerSecond"], "ms", 1);
    Row(out, "CPU per second (all threads) of the window's loop on a board at rest, " + at, rest["restCpuMsPerSecond"],
        "ms", 1);
    Ratio(out, "**CPU per second at rest / in play** (medians)", rest["restCpuMsPerSecond"],
          rest["playCpuMsPerSecond"]);
    Row(out, "frames drawn per step of the game, in play", rest["playFramesDrawnPerStep"], "", 2);
    Row(out, "frames drawn per step of the game, at rest", rest["restFramesDrawnPerStep"], "", 2);
}

void BrowserRows(std::ostream& out, const json& browser)
{
    // Tested first, because a skipped object has none of the keys read below. The row still fills
    // three cells to fit the table.
    if (browser.contains("skipped"))
    {
        out << "| browser start | skipped: " << browser["skipped"].get<std::string>() << " | |\n";
        return;
    }
    Row(out, "browser: navigation to first drawn frame, headless Chromium", browser["gameFirstFrameMs"], "ms", 0);
    Row(out, "browser: navigation to first frame of a blank WebGL 2 page", browser["blankFirstFrameMs"], "ms", 0);
    Ratio(out, "browser game's first frame / blank page's (medians)", browser["gameFirstFrameMs"],
          browser["blankFirstFrameMs"]);
}

void LighthouseRows(std::ostream& out, const json& scores)
{
    if (scores.contains("skipped"))
    {
        out << "| Lighthouse | skipped: " << scores["skipped"].get<std::string>() << " | |\n";
        return;
    }
    Row(out, "browser: Lighthouse mobile accessibility score", scores["accessibility"], "/ 100", 0);
    Row(out, "browser: Lighthouse mobile SEO score", scores["seo"], "/ 100", 0);
    Row(out, "browser: Lighthouse mobile best-practices score", scores["bestPractices"], "/ 100", 0);
    Row(out, "browser: Lighthouse mobile performance score (software WebGL)", scores["performance"], "/ 100", 0);
}

// Sizes are read once from files and do not vary between runs, so these rows have no Spread behind
// them and leave the last cell empty.
void WebRows(std::ostream& out, const json& web)
{
    if (web.contains("skipped"))
    {
        out << "| browser game sizes | skipped: " << web["skipped"].get<std::string>() << " | |\n";
        return;
    }
    for (const json& file : web["files"])
    {
        // Divided by 1024 with one decimal: 2560 bytes are shown as 2.5 KB.
        out << "| browser game, " << file["file"].get<std::string>() << " ("
            << Number(file["bytes"].get<double>() / 1024, 1) << " KB as stored), gzip | "
            << Number(file["gzipBytes"].get<double>() / 1024, 1) << " KB | |\n";
    }
    out << "| browser game, everything a player downloads, gzip | "
        << Number(web["totalGzipBytes"].get<double>() / 1024, 1) << " KB | |\n";
}

// Works from the finished results alone and measures nothing, so the table and the JSON file show
// the same numbers. A key renamed in one of the measuring functions has to be renamed here or in
// the row functions as well.
std::string Table(const json& r)
{
    std::ostringstream out;
    const json& sim = r["simulator"];
    const json& logic = r["logicFrame"];
    const json& render = r["render"];
    const std::string levels = std::to_string(sim["levels"].get<int>());
    out << "| figure (" << r["runs"].get<int>() << " runs, " << r["machine"]["cpu"].get<std::string>() << ", "
        << r["machine"]["cores"].get<int>() << " cores) | median | spread (min – max) |\n|---|---|---|\n";
    Row(out, "simulated seconds per wall second, tessera-sim with the bot, " + levels + " levels",
        sim["simulatedSecondsPerWallSecond"], "s/s", 0);
    Row(out, "peak resident memory of tessera-sim over " + levels + " levels", sim["peakResidentMb"], "MB", 1);
    Row(out, "logic time per frame in play, median", logic["playMedianUs"], "µs", 0);
    Row(out, "logic time per frame in play, 99th percentile", logic["playP99Us"], "µs", 0);
    // The medians over the runs, put into the row's label so that a reader can tell which cascade
    // the time belongs to.
    const std::string combo = Number(logic["heaviestCascadeCombo"]["median"], 0);
    const std::string cascadeLevel = Number(logic["heaviestCascadeLevel"]["median"], 0);
    Row(out,
        "logic time per frame in the heaviest cascade (seed 1, level " + cascadeLevel + ", combo " + combo +
            "), median",
        logic["heaviestCascadeMedianUs"], "µs", 0);
    Row(out, "logic time per frame in the heaviest cascade, 99th percentile", logic["heaviestCascadeP99Us"], "µs", 0);
    if (render.contains("skipped"))
    {
        out << "| render figures | skipped: " << render["skipped"].get<std::string>() << " | |\n";
    }
    else
    {
        for (const json& size : render["sizes"])
        {
            RenderRows(out, size);
        }
        StartRows(out, render["start"]);
        RestRows(out, render["rest"]);
    }
    BrowserRows(out, r["browser"]);
    LighthouseRows(out, r["lighthouse"]);
    WebRows(out, r["web"]);
    return out.str();
}

} // namespace

// Exits with 2 for wrong arguments, 1 when a measurement or its output throws, and 0 otherwise.
int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o))
    {
        Usage();
        return 2;
    }
    // One block covers all measurements: the first that throws ends the run, and since the results
    // are written last, the figures gathered up to then are not saved.
    try
    {
        // hardware_concurrency may give 0 when the number of cores is not known.
        json results{{"machine", {{"cpu", CpuModel()}, {"cores", std::thread::hardware_concurrency()}}},
                     {"runs", o.runs}};
        results["simulator"] = SimulatorFigures(o);
        results["logicFrame"] = LogicFigures(o);
        results["render"] = RenderFigures(o);
        results["browser"] = BrowserFigures(o);
        results["lighthouse"] = LighthouseFigures(o);
        results["web"] = WebFigures(o);
        // A plain file name such as "results.json" has an empty parent path; there is then no
        // folder to create.
        if (const fs::path folder = fs::path(o.out).parent_path(); !folder.empty())
        {
            fs::create_directories(folder);
        }
        // The temporary stream is closed at the end of this statement, so the file is written out
        // before the table is printed.
        std::ofstream(o.out) << results.dump(2) << '\n';
        std::cout << Table(results);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "tessera-bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
