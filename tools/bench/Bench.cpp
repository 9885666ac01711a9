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
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <zlib.h>

using nlohmann::json;
using namespace tessera::bench;

namespace
{

namespace fs = std::filesystem;

struct Options
{
    std::string simulator;
    std::string frameTimes;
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
    bool sizesGiven = false;
};

void Usage()
{
    std::puts("usage: tessera-bench --simulator PATH --frame-times PATH [--clear-frames PATH] [--client PATH]\n"
              "                     [--web-dir DIR] [--browser-figures FILE] [--lighthouse FILE] [--runs N]\n"
              "                     [--levels N] [--frame-levels N] [--render-frames N] [--size WxH]... [--out FILE]");
}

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
    if (std::optional<int> value = tessera::cli::WholeNumberFrom(text, 1))
    {
        out = *value;
        return true;
    }
    std::fprintf(stderr, "tessera-bench: %s needs a whole number of 1 or more, not '%s'\n", option.c_str(),
                 text.c_str());
    return false;
}

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (i + 1 >= argc)
        {
            return false;
        }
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
    return !o.simulator.empty() && !o.frameTimes.empty() && o.runs > 0;
}

// The median of the runs, their smallest and largest value, and every run.
json Spread(const std::vector<double>& runs)
{
    return {{"median", Median(runs)}, {"min", Percentile(runs, 0)}, {"max", Percentile(runs, 100)}, {"runs", runs}};
}

json LastJsonLine(const ChildRun& run, const std::string& what)
{
    for (auto line = run.lines.rbegin(); line != run.lines.rend(); ++line)
    {
        json doc = json::parse(line->text, nullptr, false);
        if (!doc.is_discarded() && doc.is_object())
        {
            return doc;
        }
    }
    throw std::runtime_error(what + " printed no figures (status " + std::to_string(run.status) + ")");
}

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

void Progress(const std::string& what, int run, int runs)
{
    std::fprintf(stderr, "bench: %s, run %d of %d\n", what.c_str(), run + 1, runs);
}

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
        for (const json& level : summary.at("levels"))
        {
            simulated += level.at("seconds").get<double>();
        }
        speed.push_back(simulated / child.wallSeconds);
        peakMb.push_back(static_cast<double>(child.peakResidentKb) / 1024.0);
    }
    return {{"levels", o.levels}, {"simulatedSecondsPerWallSecond", Spread(speed)}, {"peakResidentMb", Spread(peakMb)}};
}

json LogicFigures(const Options& o)
{
    std::vector<double> playMedian, playP99, cascadeMedian, cascadeP99, combo;
    for (int run = 0; run < o.runs; ++run)
    {
        Progress("logic frame times over " + std::to_string(o.frameLevels) + " levels", run, o.runs);
        json figures = LastJsonLine(RunChild({o.frameTimes, "--levels", std::to_string(o.frameLevels), "--seed", "1"}),
                                    "tessera-frame-times");
        playMedian.push_back(figures["play"]["medianUs"]);
        playP99.push_back(figures["play"]["p99Us"]);
        cascadeMedian.push_back(figures["heaviestCascade"]["medianUs"]);
        cascadeP99.push_back(figures["heaviestCascade"]["p99Us"]);
        combo.push_back(figures["heaviestCascade"]["largestCombo"]);
    }
    return {{"levels", o.frameLevels},
            {"playMedianUs", Spread(playMedian)},
            {"playP99Us", Spread(playP99)},
            {"heaviestCascadeMedianUs", Spread(cascadeMedian)},
            {"heaviestCascadeP99Us", Spread(cascadeP99)},
            {"heaviestCascadeCombo", Spread(combo)}};
}

// "  frame time: median 3.10 ms, 99th percentile 4.20 ms, worst 5.00 ms" and "bench: ... 4 samples per pixel, on X"
bool ReadClientBench(const ChildRun& run, double& medianMs, double& p99Ms, int& samples, std::string& renderer)
{
    bool found = false;
    for (const TimedLine& line : run.lines)
    {
        if (const auto at = line.text.find("frame time: median"); at != std::string::npos)
        {
            found = std::sscanf(line.text.c_str() + at, "frame time: median %lf ms, 99th percentile %lf ms", &medianMs,
                                &p99Ms) == 2;
        }
        if (const auto at = line.text.find("sample"); at != std::string::npos && line.text.rfind("bench:", 0) == 0)
        {
            std::sscanf(line.text.substr(line.text.rfind(',', at) + 1).c_str(), "%d", &samples);
            if (const auto on = line.text.find(" on "); on != std::string::npos)
            {
                renderer = line.text.substr(on + 4);
            }
        }
    }
    return found;
}

json RenderFiguresAt(const Options& o, const std::string& size, const fs::path& dataDir)
{
    std::vector<double> gameMedian, gameP99, gamePeakMb, clearMedian, clearP99, clearPeakMb, gameFirst, clearFirst;
    int samples = 4;
    std::string renderer;
    for (int run = 0; run < o.runs; ++run)
    {
        Progress("client frames at " + size, run, o.runs);
        ChildRun game = RunChild({o.client, "--bench-frames", std::to_string(o.renderFrames), "--size", size,
                                  "--data-dir", dataDir.string()});
        double median = 0;
        double p99 = 0;
        if (!ReadClientBench(game, median, p99, samples, renderer))
        {
            throw std::runtime_error("the client printed no frame times (status " + std::to_string(game.status) + ")");
        }
        gameMedian.push_back(median);
        gameP99.push_back(p99);
        gamePeakMb.push_back(static_cast<double>(game.peakResidentKb) / 1024.0);
        const auto first = std::find_if(game.lines.begin(), game.lines.end(),
                                        [](const TimedLine& line) { return line.text == "bench: first frame drawn"; });
        if (first == game.lines.end())
        {
            throw std::runtime_error("the client did not report its first drawn frame");
        }
        gameFirst.push_back(first->secondsAfterStart * 1000);
        if (!o.clearFrames.empty())
        {
            ChildRun clear = RunChild({o.clearFrames, "--frames", std::to_string(o.renderFrames), "--size", size});
            json figures = LastJsonLine(clear, "tessera-clear-frames");
            clearMedian.push_back(figures["medianMs"]);
            clearP99.push_back(figures["p99Ms"]);
            clearPeakMb.push_back(static_cast<double>(clear.peakResidentKb) / 1024.0);
            clearFirst.push_back(clear.lines.front().secondsAfterStart * 1000);
        }
    }
    json out{{"size", size},
             {"frames", o.renderFrames},
             {"samplesPerPixel", samples},
             {"renderer", renderer},
             {"gameMedianMs", Spread(gameMedian)},
             {"gameP99Ms", Spread(gameP99)},
             {"gameStartToFirstFrameMs", Spread(gameFirst)},
             {"gamePeakResidentMb", Spread(gamePeakMb)}};
    if (!clearMedian.empty())
    {
        out["clearOnlyMedianMs"] = Spread(clearMedian);
        out["clearOnlyP99Ms"] = Spread(clearP99);
        out["bareWindowStartToFirstFrameMs"] = Spread(clearFirst);
        out["bareWindowPeakResidentMb"] = Spread(clearPeakMb);
    }
    return out;
}

json RenderFigures(const Options& o)
{
    if (o.client.empty() || !fs::exists(o.client))
    {
        return {{"skipped", "the client (./play) is not built yet"}};
    }
    const fs::path dataDir = fs::temp_directory_path() / ("tessera-bench-" + std::to_string(getpid()));
    json sizes = json::array();
    for (const std::string& size : o.sizes)
    {
        sizes.push_back(RenderFiguresAt(o, size, dataDir));
    }
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
    return {{"sizes", sizes}};
}

// The browser's start, measured by browser-first-frame.mjs (./bench runs it).
json BrowserFigures(const Options& o)
{
    if (o.browserFigures.empty())
    {
        return {{"skipped", "no browser to measure the start in"}};
    }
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
    z_stream stream{};
    constexpr int kGzipWindowBits = 15 + 16;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    {
        throw std::runtime_error("zlib cannot start compressing");
    }
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
    {
        throw std::runtime_error("zlib could not compress a file of the browser game");
    }
    return written;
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
    for (const fs::directory_entry& entry : fs::directory_iterator(o.webDir))
    {
        // The build stores compressed copies (.gz, .br) beside the files for the server; a browser gets one form.
        const fs::path extension = entry.path().extension();
        if (!entry.is_regular_file() || extension == ".gz" || extension == ".br")
        {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::size_t gzip = GzipBytes(bytes);
        totalGzip += gzip;
        files.push_back({{"file", entry.path().filename().string()}, {"bytes", bytes.size()}, {"gzipBytes", gzip}});
    }
    std::sort(files.begin(), files.end(), [](const json& a, const json& b) { return a["bytes"] > b["bytes"]; });
    return {{"files", files}, {"totalGzipBytes", totalGzip}};
}

std::string CpuModel()
{
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("model name", 0) == 0)
        {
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

void Row(std::ostream& out, const std::string& figure, const json& spread, const std::string& unit, int decimals)
{
    out << "| " << figure << " | " << Number(spread["median"], decimals) << ' ' << unit << " | "
        << Number(spread["min"], decimals) << " – " << Number(spread["max"], decimals) << ' ' << unit << " |\n";
}

void Ratio(std::ostream& out, const std::string& figure, const json& numerator, const json& denominator)
{
    out << "| " << figure << " | " << Number(numerator["median"].get<double>() / denominator["median"].get<double>(), 2)
        << " | |\n";
}

void Difference(std::ostream& out, const std::string& figure, const json& a, const json& b, const std::string& unit)
{
    out << "| " << figure << " | " << Number(a["median"].get<double>() - b["median"].get<double>(), 1) << ' ' << unit
        << " | |\n";
}

void RenderRows(std::ostream& out, const json& render, bool startAndMemory)
{
    const std::string size = render["size"].get<std::string>();
    Row(out, "render frame " + size + ", game, median", render["gameMedianMs"], "ms", 2);
    Row(out, "render frame " + size + ", game, 99th percentile", render["gameP99Ms"], "ms", 2);
    const bool floor = render.contains("clearOnlyMedianMs");
    if (floor)
    {
        Row(out, "render frame " + size + ", clear only, median", render["clearOnlyMedianMs"], "ms", 2);
        Row(out, "render frame " + size + ", clear only, 99th percentile", render["clearOnlyP99Ms"], "ms", 2);
        Ratio(out, "game frame / clear-only frame " + size + " (medians)", render["gameMedianMs"],
              render["clearOnlyMedianMs"]);
    }
    if (!startAndMemory)
    {
        return;
    }
    if (floor)
    {
        Row(out, "start to first frame, bare window", render["bareWindowStartToFirstFrameMs"], "ms", 0);
    }
    Row(out, "start to first drawn frame of the game", render["gameStartToFirstFrameMs"], "ms", 0);
    if (floor)
    {
        Ratio(out, "start to first drawn game frame / start to first bare-window frame (medians)",
              render["gameStartToFirstFrameMs"], render["bareWindowStartToFirstFrameMs"]);
    }
    Row(out, "peak resident memory of the client", render["gamePeakResidentMb"], "MB", 1);
    if (floor)
    {
        Row(out, "peak resident memory of a bare window", render["bareWindowPeakResidentMb"], "MB", 1);
        Difference(out, "client peak memory − bare window's peak memory (medians)", render["gamePeakResidentMb"],
                   render["bareWindowPeakResidentMb"], "MB");
    }
}

void BrowserRows(std::ostream& out, const json& browser)
{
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

void WebRows(std::ostream& out, const json& web)
{
    if (web.contains("skipped"))
    {
        out << "| browser game sizes | skipped: " << web["skipped"].get<std::string>() << " | |\n";
        return;
    }
    for (const json& file : web["files"])
    {
        out << "| browser game, " << file["file"].get<std::string>() << " ("
            << Number(file["bytes"].get<double>() / 1024, 1) << " KB as stored), gzip | "
            << Number(file["gzipBytes"].get<double>() / 1024, 1) << " KB | |\n";
    }
    out << "| browser game, everything a player downloads, gzip | "
        << Number(web["totalGzipBytes"].get<double>() / 1024, 1) << " KB | |\n";
}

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
    const std::string combo = Number(logic["heaviestCascadeCombo"]["median"], 0);
    Row(out, "logic time per frame in the heaviest cascade (combo " + combo + "), median",
        logic["heaviestCascadeMedianUs"], "µs", 0);
    Row(out, "logic time per frame in the heaviest cascade, 99th percentile", logic["heaviestCascadeP99Us"], "µs", 0);
    if (render.contains("skipped"))
    {
        out << "| render figures | skipped: " << render["skipped"].get<std::string>() << " | |\n";
    }
    else
    {
        bool first = true;
        for (const json& size : render["sizes"])
        {
            RenderRows(out, size, first);
            first = false;
        }
    }
    BrowserRows(out, r["browser"]);
    LighthouseRows(out, r["lighthouse"]);
    WebRows(out, r["web"]);
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o))
    {
        Usage();
        return 2;
    }
    try
    {
        json results{{"machine", {{"cpu", CpuModel()}, {"cores", std::thread::hardware_concurrency()}}},
                     {"runs", o.runs}};
        results["simulator"] = SimulatorFigures(o);
        results["logicFrame"] = LogicFigures(o);
        results["render"] = RenderFigures(o);
        results["browser"] = BrowserFigures(o);
        results["lighthouse"] = LighthouseFigures(o);
        results["web"] = WebFigures(o);
        if (const fs::path folder = fs::path(o.out).parent_path(); !folder.empty())
        {
            fs::create_directories(folder);
        }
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
