// tessera-sim: runs the real game scene headless on a fixed step, with a bot that plays through the pointer.
#include "Scripts/GameManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/Tile.h"
#include "Scripts/TilesHolder.h"
#include "bot/Bot.h"
#include "bot/Invariants.h"
#include "engine/ads/AdNetwork.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Ui.h"
#include "host/GameHost.h"
#include "scene/GameData.h"
#include "tools/CommandLine.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

using namespace tessera;
using nlohmann::json;

namespace
{

// The command line's values, with the defaults that hold for options not given. Parse fills it in,
// and main later replaces storeFolder with the folder as the lock names it.
struct Options
{
    int levels = 5;
    std::uint64_t seed = 1;
    int startLevel = 1;
    bool check = false;
    std::string script;
    std::string dataFolder = DefaultDataFolder();
    std::string storeFolder; // empty: the progress lives in memory
    bool reportWrites = false;
    // On: a fake advertisement network fills every request and grants every reward at once, and the bot uses
    // items and revives. Off: no advertisement is ever ready.
    bool ads = false;
    bool progress = false;
    bool help = false;
    bool version = false;
    int untilLevel = 0; // 0: play --levels attempts; else stop once this level is won
};

// Prints each stored level and gold amount once the write has returned and only if it is durable, so that a
// test that kills the simulator knows what the store must still hold afterwards.
class ReportingStore final : public KeyValueStore
{
public:
    explicit ReportingStore(std::unique_ptr<KeyValueStore> store) : m_store(std::move(store)) {}

    bool HasKey(const std::string& key) const override { return m_store->HasKey(key); }
    int GetInt(const std::string& key, int defaultValue) const override { return m_store->GetInt(key, defaultValue); }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override
    {
        return m_store->GetString(key, defaultValue);
    }
    void SetInt(const std::string& key, int value) override
    {
        m_store->SetInt(key, value);
        // HasUnsavedWrites takes no key, so it speaks for the whole store: an earlier write that
        // still waits also holds back the line for this one.
        if ((key == "Level" || key == "TotalGold") && !m_store->HasUnsavedWrites())
        {
            std::printf("stored %s %d\n", key.c_str(), value);
            // Output to a pipe is buffered in blocks, so without the flush a killed simulator
            // would lose lines about writes that did reach the store.
            std::fflush(stdout);
        }
    }
    void SetString(const std::string& key, const std::string& value) override { m_store->SetString(key, value); }
    void DeleteKey(const std::string& key) override { m_store->DeleteKey(key); }
    void DeleteAll() override { m_store->DeleteAll(); }
    bool HasUnsavedWrites() const override { return m_store->HasUnsavedWrites(); }
    void RetryUnsaved() override { m_store->RetryUnsaved(); }

private:
    std::unique_ptr<KeyValueStore> m_store;
};

void Usage()
{
    std::puts(
        "usage: tessera-sim [--levels N] [--seed S] [--start-level L] [--check] [--script FILE] [--data DIR]\n"
        "                   [--data-dir DIR] [--report-writes] [--ads on|off] [--progress] [--until-level L]\n"
        "                   [--help] [--version]\n"
        "  Plays N levels with the bot and prints a JSON summary. --check verifies the board's bookkeeping\n"
        "  every frame and stops at the first violation. --script FILE applies {\"seed\":S,\"startLevel\":L,\n"
        "  \"placements\":[[tray, cell], ...]} and prints the board after each placement has settled.\n"
        "  --data DIR reads the designer's data files from DIR. --data-dir DIR keeps the progress in the SQLite\n"
        "  store DIR/store.sqlite (else in memory). --report-writes prints \"stored Level N\" and\n"
        "  \"stored TotalGold N\" as soon as each such write has been saved. --ads on (default off) grants every\n"
        "  rewarded advertisement at once and lets the bot use items and revives; the summary counts them.\n"
        "  --progress prints \"progress DONE/N\" on standard error as each level ends. --until-level L stops once\n"
        "  level L is won (--levels then caps the attempts) and its progress says \"progress WON/L\", the levels won.\n"
        "  --help prints this text and --version the simulator's version.");
}

// Reads a whole number of at least `minimum` into `out`; otherwise the reason, naming the option.
template <typename T> std::string ReadNumber(const std::string& option, const std::string& text, T minimum, T& out)
{
    // `out` changes only on success. For --levels 0 it keeps its value, and the text returned is
    // "--levels needs a whole number of 1 or more, not '0'".
    if (std::optional<T> value = cli::WholeNumberFrom(text, minimum))
    {
        out = *value;
        return "";
    }
    return option + " needs a whole number of " + std::to_string(minimum) + " or more, not '" + text + "'";
}

// Empty when every option was understood; otherwise what was wrong, naming the option.
std::string Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read the value as
        // an option. It takes whatever stands there: in "--levels --seed" the value is "--seed",
        // which is then refused as a number. At the end of the line it gives an empty text.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        std::string error;
        // The minimum's type decides T, which must match the field. The call for --seed names its
        // type because a plain 0 is an int and would clash with the uint64_t field.
        if (a == "--levels")
            error = ReadNumber(a, next(), 1, o.levels);
        else if (a == "--seed")
            error = ReadNumber<std::uint64_t>(a, next(), 0, o.seed);
        else if (a == "--start-level")
            error = ReadNumber(a, next(), 1, o.startLevel);
        else if (a == "--until-level")
            error = ReadNumber(a, next(), 1, o.untilLevel);
        else if (a == "--check")
            o.check = true;
        else if (a == "--script")
            o.script = next();
        else if (a == "--data")
            o.dataFolder = next();
        else if (a == "--data-dir")
            o.storeFolder = next();
        else if (a == "--report-writes")
            o.reportWrites = true;
        else if (a == "--progress")
            o.progress = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--ads")
        {
            std::string value = next();
            o.ads = value == "on";
            if (value != "on" && value != "off")
                error = "--ads needs on or off, not '" + value + "'";
        }
        else
            error = "unknown option '" + a + "'";
        // The first error ends the parsing, so only one is reported and the options after it are
        // not read.
        if (!error.empty())
            return error;
    }
    return "";
}

std::unique_ptr<KeyValueStore> MakeStore(const Options& o)
{
    std::unique_ptr<KeyValueStore> store;
    if (o.storeFolder.empty())
    {
        store = std::make_unique<MemoryStore>();
    }
    else
    {
        // The folder has to exist and be locked by now; main sees to both before it starts a run.
        store = SqliteStore::Open((std::filesystem::path(o.storeFolder) / "store.sqlite").string());
    }
    if (o.reportWrites)
    {
        // The wrapper goes on the outside and takes over the store, so every later write through
        // the host passes it, whichever store lies beneath.
        store = std::make_unique<ReportingStore>(std::move(store));
    }
    return store;
}

std::unique_ptr<GameHost> MakeHost(const Options& o, const GameData& data, std::uint64_t seed, int startLevel)
{
    auto store = MakeStore(o);
    // The level is written before the host is built, so the scene finds it from the start. Level 1
    // writes nothing, so a store kept from an earlier run goes on from the level it holds. With
    // --report-writes this write can be reported like any other.
    if (startLevel > 1)
    {
        store->SetInt("Level", startLevel);
    }
    std::unique_ptr<EventSink> events = std::make_unique<MemoryEventSink>();
    if (!o.storeFolder.empty())
    {
        // With a store folder the events go to a file beside the store, and the sink in memory
        // made above is discarded.
        events = std::make_unique<JsonlEventSink>((std::filesystem::path(o.storeFolder) / "events.jsonl").string());
    }
    auto host = std::make_unique<GameHost>(std::move(store), std::move(events), seed, data);
    if (o.ads)
    {
        host->SetAdNetwork(std::make_shared<ads::FakeAdNetwork>());
    }
    return host;
}

// A run is not a success while progress is still waiting to be saved (a full disk): tries once more, then says
// so and fails.
int EndStatus(GameHost& host, int status)
{
    // Works for the store and the event sink alike, as both have the two calls it needs. A service
    // that is null has nothing to save and counts as saved.
    auto stillUnsaved = [](auto* keeper)
    {
        if (keeper == nullptr)
        {
            return false;
        }
        keeper->RetryUnsaved();
        return keeper->HasUnsavedWrites();
    };
    const Services& services = host.GetScene().GetServices();
    // Both results are taken before they are combined. Inside the || below, unsaved progress would
    // cut the test short and the events would miss their last retry.
    const bool progressUnsaved = stillUnsaved(services.store);
    const bool eventsUnsaved = stillUnsaved(services.analytics);
    if (progressUnsaved || eventsUnsaved)
    {
        std::fprintf(stderr, "tessera-sim: the run ended with %s that could not be saved\n",
                     progressUnsaved ? "progress" : "events");
        // Only a success is turned into a failure: 0 becomes 1, while a status that already
        // reports a failure is kept.
        return status == 0 ? 1 : status;
    }
    return status;
}

json ItemCounts(int removes, int exchanges, int respawns)
{
    return {{"remove", removes}, {"exchange", exchanges}, {"respawn", respawns}};
}

json ColourCounts(const std::map<int, int>& stacks)
{
    // Starting from an object makes an empty map print as {} and not as null. JSON keys are text,
    // so the entry 2 -> 5 becomes "2": 5.
    json counts = json::object();
    for (const auto& [colours, count] : stacks)
    {
        counts[std::to_string(colours)] = count;
    }
    return counts;
}

json BoardState(GameHost& host)
{
    json cells = json::array();
    const auto& planes = host.Board().m_planes;
    for (std::size_t i = 0; i < planes.size(); ++i)
    {
        // A cell without a holder keeps this empty array, so each cell has a "tiles" list and a
        // reader needs no special case for null.
        json tiles = json::array();
        if (planes[i]->m_tilesHolder)
        {
            for (auto& tile : planes[i]->m_tilesHolder->tiles)
            {
                tiles.push_back(tile->colorId);
            }
        }
        cells.push_back({{"cell", i}, {"state", static_cast<int>(planes[i]->m_state)}, {"tiles", tiles}});
    }
    return {{"progress", host.Game().slider->value}, {"cells", cells}};
}

// What a script file asks for. RunScript puts the command line's seed and start level in first,
// and ReadScript replaces those that the file names.
struct Script
{
    std::uint64_t seed = 1;
    int startLevel = 1;
    std::vector<std::pair<int, int>> placements; // tray, cell
};

// Empty when the file holds a script of the right shape; otherwise what is wrong, naming the field. A FIFO or a
// folder is refused before it is opened: reading one would wait forever or fail without a word.
std::string ReadScript(const std::string& path, Script& script)
{
    std::error_code error;
    // This overload reports a missing or unreadable path through `error` and returns false, where
    // the other one would throw.
    if (!std::filesystem::is_regular_file(path, error))
    {
        return "is not a regular file";
    }
    std::ifstream in(path);
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
    // the next test catches.
    const json document = json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("placements"))
    {
        return "expected {\"placements\": [[tray, cell], ...]}";
    }
    // The parser stores a whole number without a minus sign as unsigned, so this refuses -1, 1.5
    // and "1" in one test.
    if (document.contains("seed") && !document["seed"].is_number_unsigned())
    {
        return "\"seed\" needs a whole number of 0 or more";
    }
    // The range is tested as long long before the value is read as an int: 4294967297 would
    // otherwise be cut to 1 and pass. A number too large for long long turns negative in the
    // conversion and fails the lower bound.
    if (document.contains("startLevel") &&
        !(document["startLevel"].is_number_integer() && document["startLevel"].get<long long>() >= 1 &&
          document["startLevel"].get<long long>() <= std::numeric_limits<int>::max()))
    {
        return "\"startLevel\" needs a whole number of 1 or more";
    }
    const json& placements = document["placements"];
    if (!placements.is_array())
    {
        return "\"placements\" needs a list of [tray, cell] pairs";
    }
    for (std::size_t i = 0; i < placements.size(); ++i)
    {
        const json& placement = placements[i];
        // Call it only for an array that has an element at `at`. The condition below tests the
        // shape first, and its || stops before index is reached when the shape is wrong.
        auto index = [&placement](std::size_t at)
        {
            return placement[at].is_number_integer() && placement[at].get<long long>() >= 0 &&
                   placement[at].get<long long>() <= std::numeric_limits<int>::max();
        };
        if (!placement.is_array() || placement.size() != 2 || !index(0) || !index(1))
        {
            return "\"placements\"[" + std::to_string(i) + "] needs a [tray, cell] pair of whole numbers, not " +
                   placement.dump();
        }
        script.placements.emplace_back(placement[0].get<int>(), placement[1].get<int>());
    }
    // A field the file leaves out keeps the value that the caller put in `script`.
    script.seed = document.value("seed", script.seed);
    script.startLevel = document.value("startLevel", script.startLevel);
    return "";
}

// Plays the listed placements in order on one host, with one line of JSON for the board after
// each. The status is 2 for a script that cannot be used, 1 when the tray does not become ready,
// and otherwise what EndStatus makes of 0.
int RunScript(const Options& o, const GameData& data)
{
    Script script{o.seed, o.startLevel, {}};
    if (const std::string problem = ReadScript(o.script, script); !problem.empty())
    {
        std::fprintf(stderr, "tessera-sim: --script %s: %s\n", o.script.c_str(), problem.c_str());
        return 2;
    }
    auto host = MakeHost(o, data, script.seed, script.startLevel);
    Bot bot(*host);
    HeadlessDriver& driver = host->Driver();
    for (const auto& [tray, cell] : script.placements)
    {
        // The previous placement may have left the tray busy, and a drag planned too early would
        // not find it ready. Frames run here until the bot agrees or the limit is reached.
        if (!driver.RunUntil([&] { return bot.ReadyToPlace(); }, 30))
        {
            std::fprintf(stderr, "the tray was not ready for placement [%d, %d]\n", tray, cell);
            return 1;
        }
        bot.PlanDrag(tray, cell);
        // The planned drag is played frame by frame: BeforeFrame comes ahead of every step until
        // the bot has no more of it to do.
        while (bot.Busy())
        {
            bot.BeforeFrame();
            driver.StepFrames(1);
        }
        driver.RunUntil([&] { return bot.Settled(); }, 60);
        std::cout << BoardState(*host).dump() << '\n';
    }
    return EndStatus(*host, 0);
}

// The highest level won, counting from the first level played.
int LevelsWon(const Bot& bot)
{
    // Stays 0 until something is won. With level 3 won and level 4 lost the result is 3, as lost
    // attempts do not count.
    int highest = 0;
    for (const LevelRecord& r : bot.Levels())
    {
        highest = r.outcome == "won" ? std::max(highest, r.level) : highest;
    }
    return highest;
}

// Lets the bot play until it has made the attempts asked for, has won the --until-level goal or
// has used up the frame limit, then prints the summary. A broken invariant leaves at once with
// status 1, without a summary.
int RunBot(const Options& o, const GameData& data)
{
    auto host = MakeHost(o, data, o.seed, o.startLevel);
    Bot bot(*host, o.ads);
    HeadlessDriver& driver = host->Driver();
    // A level that takes more than ten simulated minutes means the bot is stuck.
    const long frameLimit = static_cast<long>(o.levels) * 60 * 600;
    // Looks at the bot's records afresh on each call, so it can end the loop on the frame after
    // the winning one. Without --until-level it stays false.
    auto deepEnough = [&] { return o.untilLevel > 0 && LevelsWon(bot) >= o.untilLevel; };
    // The limit covers the run as a whole: 5 levels give 5 * 60 * 600 = 180000 frames, so a slow
    // level may use frames that quick ones left over.
    for (long frame = 0; frame < frameLimit && static_cast<int>(bot.Levels().size()) < o.levels && !deepEnough();
         ++frame)
    {
        // A level has ended during this frame when the count differs from this one afterwards.
        std::size_t finished = bot.Levels().size();
        bot.BeforeFrame();
        driver.StepFrames(1);
        bot.AfterFrame();
        if (o.progress && bot.Levels().size() != finished)
        {
            // The cap keeps the figure within the goal: winning level 5 with a goal of 3 prints
            // 3/3, not 5/3.
            if (o.untilLevel > 0)
                std::fprintf(stderr, "progress %d/%d\n", std::min(LevelsWon(bot), o.untilLevel), o.untilLevel);
            else
                std::fprintf(stderr, "progress %zu/%d\n", bot.Levels().size(), o.levels);
        }
        if (o.check)
        {
            // Runs after the bot's AfterFrame, so the frame is complete when the board is
            // examined.
            if (auto violation = CheckInvariants(*host))
            {
                std::fprintf(stderr, "invariant broken at frame %ld: %s\n", frame, violation->c_str());
                return 1;
            }
        }
    }
    json levels = json::array();
    int won = 0;
    // Serves only as a sum of the items and revives over all attempts; its other fields are not
    // used.
    LevelRecord total;
    for (const LevelRecord& r : bot.Levels())
    {
        won += r.outcome == "won" ? 1 : 0;
        total.removes += r.removes;
        total.exchanges += r.exchanges;
        total.respawns += r.respawns;
        total.revives += r.revives;
        levels.push_back({{"level", r.level},
                          {"outcome", r.outcome},
                          {"placements", r.placements},
                          {"bursts", r.bursts},
                          {"largestCombo", r.largestCombo},
                          {"seconds", r.seconds},
                          {"items", ItemCounts(r.removes, r.exchanges, r.respawns)},
                          {"revives", r.revives},
                          {"target", r.target},
                          {"progress", r.progress},
                          {"gold", {{"earned", r.goldEarned}, {"spent", r.goldSpent}}},
                          {"ads", {{"interstitial", r.interstitialAds}, {"rewarded", r.rewardedAds}}},
                          {"colourCounts", ColourCounts(r.stacksByColourCount)}});
    }
    // Every finished attempt that was not won counts as lost: 5 records with 3 won give 2. An
    // attempt still under way when the loop ends is in neither figure.
    json summary{{"seed", o.seed},
                 {"ads", o.ads ? "on" : "off"},
                 {"levels", levels},
                 {"won", won},
                 {"lost", static_cast<int>(bot.Levels().size()) - won},
                 {"items", ItemCounts(total.removes, total.exchanges, total.respawns)},
                 {"revives", total.revives}};
    std::cout << summary.dump(2) << '\n';
    // Using up the attempts also counts as a complete run: with --levels 5 --until-level 9, five
    // finished attempts are enough even if level 9 was not won. Only running into the frame limit
    // fails here.
    const bool allPlayed = static_cast<int>(bot.Levels().size()) == o.levels || deepEnough();
    if (!allPlayed)
    {
        std::fprintf(stderr, "tessera-sim: the bot finished %zu of %d levels within ten simulated minutes each\n",
                     bot.Levels().size(), o.levels);
    }
    return EndStatus(*host, allPlayed ? 0 : 1);
}

} // namespace

// Sets up in an order where each step may end the program: options, help or version, game data,
// folder lock, then the run. The status is 2 for bad options, data or scripts, 3 when the folder
// cannot be locked, and 1 for a run that failed.
int main(int argc, char** argv)
{
    // Past a file size limit (ulimit -f) a write then fails like a full disk instead of the signal ending the run.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    // Errors come before --help and --version, so a line with a bad option fails even if it also
    // asks for help.
    if (std::string error = Parse(argc, argv, options); !error.empty())
    {
        std::fprintf(stderr, "tessera-sim: %s\n", error.c_str());
        Usage();
        return 2;
    }
    if (options.help)
    {
        Usage();
        return 0;
    }
    if (options.version)
    {
        std::puts("tessera-sim " TESSERA_VERSION);
        return 0;
    }
    GameData data;
    try
    {
        // Loaded before the store folder is touched, so unusable data leaves no new folder behind.
        data = LoadGameData(options.dataFolder);
    }
    catch (const DataError& error)
    {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    // Declared outside the block below so that the lock is held until main returns. By then the
    // run has destroyed its host, and with it the store in that folder.
    std::unique_ptr<DataFolderLock> folderLock;
    if (!options.storeFolder.empty())
    {
        std::error_code ignored;
        // A failure here is not reported on its own; whether the folder can be used is settled by
        // Acquire, which gives the reason.
        std::filesystem::create_directories(options.storeFolder, ignored);
        std::string problem;
        folderLock = DataFolderLock::Acquire(options.storeFolder, problem);
        if (!folderLock)
        {
            std::fprintf(stderr, "tessera-sim: %s\n", problem.c_str());
            return 3;
        }
        // MakeStore and MakeHost build the paths of the store and the event file from this name,
        // so both lie in the folder that was locked.
        options.storeFolder = folderLock->Folder();
    }
    // A script run takes no notice of --levels, --until-level, --check or --progress, which only
    // RunBot reads.
    return options.script.empty() ? RunBot(options, data) : RunScript(options, data);
}
