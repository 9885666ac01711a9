/*
 * Turns the command line into ClientOptions in one pass, then checks the options against each
 * other. Flags are handled in the loop, while options with a value are looked up in a table of
 * handlers that store the value and return a complaint, empty when it is good. The first complaint
 * ends the parse. Options reach the result only after both stages succeed, so a half-filled set
 * never gets out.
 */
#include "app/ClientOptions.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace tessera::app
{

namespace
{

// Inclusive limit for either side: 16384x16384 passes, 16385x100 is refused.
constexpr int kMaxWindowSide = 16384;
// An hour of play is far more than any screenshot needs, and its frames stay countable.
constexpr float kMaxScreenshotSeconds = 3600;

// Succeeds only when the whole text is one number that fits T: "12" passes, while "12px", "", "
// 12" and "+12" fail. A minus sign is refused for unsigned types, so a seed of "-1" fails too.
// With trailing characters `out` has already been written although the result is false.
template <typename T> bool ParseNumber(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first x: "720x1280" gives "720" and "1280". In "720x1280x2" the second part is
// "1280x2", which fails as a number. One side may already be stored when the other turns out bad.
bool ParseSize(const std::string& text, int& width, int& height)
{
    std::size_t x = text.find('x');
    return x != std::string::npos && ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
           width > 0 && height > 0 && width <= kMaxWindowSide && height <= kMaxWindowSide;
}

// The finiteness check matters because from_chars accepts the words "inf" and "nan" as floats.
bool ParseSeconds(const std::string& text, float& seconds)
{
    // std::from_chars for floats is in libstdc++ 11+, which the project already needs for C++20.
    return ParseNumber(text, seconds) && std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxScreenshotSeconds;
}

// Options that take a value: each returns the complaint about a bad value, or nothing.
using ValueOption = std::function<std::string(const std::string&, ClientOptions&)>;

// Built once, on first use, and shared by later calls. Handlers write into the options before or
// while they judge the value, which is harmless because the parser drops the options after a
// complaint. A repeated option simply overwrites the earlier value.
const std::map<std::string, ValueOption>& ValueOptions()
{
    static const std::map<std::string, ValueOption> options = {
        {"--data-dir",
         [](const std::string& v, ClientOptions& o)
         {
             o.dataDir = v;
             return std::string(v.empty() ? "--data-dir needs a folder" : "");
         }},
        {"--game-data",
         [](const std::string& v, ClientOptions& o)
         {
             o.gameDataDir = v;
             return std::string(v.empty() ? "--game-data needs a folder" : "");
         }},
        {"--font-dir",
         [](const std::string& v, ClientOptions& o)
         {
             o.fontDir = v;
             return std::string(v.empty() ? "--font-dir needs a folder" : "");
         }},
        {"--seed", [](const std::string& v, ClientOptions& o)
         { return std::string(ParseNumber(v, o.seed) && o.seed > 0 ? "" : "--seed needs a positive whole number"); }},
        {"--size",
         [](const std::string& v, ClientOptions& o)
         {
             // Tells a requested size from the default one, even when the numbers are equal: with
             // it set, a played game neither restores nor saves its window place.
             o.sizeGiven = true;
             return std::string(ParseSize(v, o.width, o.height) ? "" : "--size needs WIDTHxHEIGHT, e.g. 720x1280");
         }},
        {"--ads",
         [](const std::string& v, ClientOptions& o)
         {
             // Assigning false still fills the optional, so "off" differs from leaving the option
             // out, where the client decides by run mode.
             o.ads = v == "on";
             return std::string(v == "on" || v == "off" ? "" : "--ads needs on or off");
         }},
        {"--screenshot",
         [](const std::string& v, ClientOptions& o)
         {
             o.mode = RunMode::Screenshot;
             o.screenshotPath = v;
             return std::string(v.empty() ? "--screenshot needs a file name" : "");
         }},
        {"--after",
         [](const std::string& v, ClientOptions& o)
         {
             return std::string(
                 ParseSeconds(v, o.screenshotAfter) ? "" : "--after needs seconds from 0 to 3600, e.g. 3 or 2.5");
         }},
        {"--open",
         [](const std::string& v, ClientOptions& o)
         {
             o.screenshotPanel = v;
             return std::string(v == "settings" || v == "reset" || v == "shop" || v == "rank" || v == "group" ||
                                        v == "loss"
                                    ? ""
                                    : "--open needs settings, reset, shop, rank, group or loss");
         }},
        {"--msaa",
         [](const std::string& v, ClientOptions& o)
         {
             // 0 is refused here because the field uses it to mean that the client chooses for the
             // renderer.
             return std::string(ParseNumber(v, o.samples) && o.samples >= 1 && o.samples <= 16
                                    ? ""
                                    : "--msaa needs a sample count from 1 (off) to 16");
         }},
        {"--bench-frames",
         [](const std::string& v, ClientOptions& o)
         {
             o.mode = RunMode::Bench;
             return std::string(ParseNumber(v, o.benchFrames) && o.benchFrames > 0
                                    ? ""
                                    : "--bench-frames needs a positive number of frames");
         }},
        {"--bench-seconds",
         [](const std::string& v, ClientOptions& o)
         {
             // Shares its mode with --bench-frames, so the two benchmark options may be given
             // together; a positive benchSeconds marks the timed kind.
             o.mode = RunMode::Bench;
             return std::string(ParseNumber(v, o.benchSeconds) && o.benchSeconds > 0 && o.benchSeconds <= 3600
                                    ? ""
                                    : "--bench-seconds needs seconds from 1 to 3600");
         }},
        {"--bench-level",
         [](const std::string& v, ClientOptions& o)
         {
             // Reaching the level takes the bot, so autoplay comes with it. The combination check
             // refuses this option outside a benchmark.
             o.autoplay = true;
             return std::string(ParseNumber(v, o.benchLevel) && o.benchLevel >= 1 && o.benchLevel <= 1000
                                    ? ""
                                    : "--bench-level needs a level from 1 to 1000");
         }},
    };
    return options;
}

// Works on the raw arguments rather than the parsed options, so the order in which they were given
// does not matter: "--after 2 --screenshot a.png" is as good as the reverse.
std::string CheckCombination(const std::vector<std::string>& args)
{
    bool screenshot = false;
    bool bench = false;
    bool after = false;
    bool benchLevel = false;
    for (const std::string& arg : args)
    {
        benchLevel = benchLevel || arg == "--bench-level" || arg == "--bench-rest";
        screenshot = screenshot || arg == "--screenshot";
        bench = bench || arg == "--bench-frames" || arg == "--bench-seconds";
        after = after || arg == "--after" || arg == "--open";
    }
    // Both would set the run mode, and the later one would silently win.
    if (screenshot && bench)
    {
        return "--screenshot and a benchmark cannot be combined";
    }
    if (after && !screenshot)
    {
        return "--after and --open go with --screenshot";
    }
    if (benchLevel && !bench)
    {
        return "--bench-level and --bench-rest go with --bench-frames or --bench-seconds";
    }
    return "";
}

} // namespace

// Ends in one of three ways: options filled, help or version set, or an error text. An empty list
// is valid and gives the defaults, a game played in a window.
ParseResult ParseClientOptions(const std::vector<std::string>& args)
{
    ParseResult result;
    ClientOptions options;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // Answered at once, without looking at what follows: "--help --bogus" shows the help, but
        // "--bogus --help" reports the unknown option.
        if (arg == "--help" || arg == "-h")
        {
            result.help = true;
            return result;
        }
        if (arg == "--version")
        {
            result.version = true;
            return result;
        }
        if (arg == "--fullscreen")
        {
            options.fullscreen = true;
            continue;
        }
        if (arg == "--autoplay")
        {
            options.autoplay = true;
            continue;
        }
        if (arg == "--bench-rest")
        {
            options.benchRest = true;
            continue;
        }
        auto option = ValueOptions().find(arg);
        if (option == ValueOptions().end())
        {
            result.error = "unknown option " + arg;
            return result;
        }
        // Keeps the read of the next argument below within the list.
        if (i + 1 >= args.size())
        {
            result.error = arg + " needs a value";
            return result;
        }
        // The increment consumes the value, so the loop does not take it for an option. With
        // "--seed 7" at indexes 0 and 1, the handler receives "7" and the loop goes on at 2.
        if (std::string complaint = option->second(args[++i], options); !complaint.empty())
        {
            result.error = complaint;
            return result;
        }
    }
    if (std::string complaint = CheckCombination(args); !complaint.empty())
    {
        result.error = complaint;
        return result;
    }
    result.options = options;
    return result;
}

// The defaults and ranges quoted here are plain text, so a change to ClientOptions or to a handler
// has to be repeated by hand.
std::string UsageText()
{
    return "usage: tessera [options]\n"
           "  --data-dir DIR        where the saved game and events.jsonl live (default ~/.local/share/tessera)\n"
           "  --seed N              seed of the game's random numbers (default: a new one each run)\n"
           "  --size WxH            window size (default: as the window was left last time, or the largest\n"
           "                        of the game's shape that fits the screen; 720x1280 for --screenshot)\n"
           "  --fullscreen          start in full screen (F11 switches)\n"
           "  --ads on|off          advertisements (default on; off for --screenshot and --bench-frames)\n"
           "  --autoplay            a bot plays in the window\n"
           "  --screenshot FILE     render the frame at --after SECONDS (default 3) of game time, save it as PNG\n"
           "  --open PANEL          with --screenshot: settings, reset (its question), shop, rank, group (the "
           "two\n"
           "                        leaderboards) or loss (the card of a lost level) open\n"
           "  --bench-frames N      render N frames without vsync and print frame times and draw calls\n"
           "  --bench-seconds S     play S seconds in the window's own loop and print its CPU time per second\n"
           "  --bench-level N       with a benchmark: the bot plays up to level N first, then on while measured\n"
           "  --bench-rest          with a benchmark: the bot stops there and the game is left alone\n"
           "  --msaa N              samples per pixel that smooth the edges (1 turns it off; default 4, or 1 on\n"
           "                        a software renderer except for screenshots)\n"
           "  --font-dir DIR        folder with DejaVuSans.ttf and DejaVuSans-Bold.ttf\n"
           "  --game-data DIR       the designer's data files (default: the scene's own folder)\n"
           "  --help                this text\n"
           "  --version             the game's version\n"
           "In the window: drag stacks with the mouse, Esc opens and closes the settings, F11 toggles full screen.\n";
}

// TESSERA_VERSION has to be a string literal, since it is joined to its neighbours at compile
// time.
std::string VersionText()
{
    return "tessera " TESSERA_VERSION "\n";
}

} // namespace tessera::app
