#pragma once

// What the client is asked to do on its command line: play in a window, save one screenshot, or measure frames.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessera::app
{

enum class RunMode
{
    Play,       // a window until it is closed
    Screenshot, // render the frame at `screenshotAfter` seconds of game time, save it, exit
    Bench,      // render `benchFrames` frames without vsync, print frame times, exit
};

struct ClientOptions
{
    RunMode mode = RunMode::Play;
    std::string dataDir;    // store and events.jsonl; empty means the engine's default folder
    std::uint64_t seed = 0; // 0: a seed from the wall clock, so every game differs
    int width = 720;        // window size in screen coordinates: the game's shape
    int height = 1280;
    // --size: a window of exactly that size; without it a played game opens where the player left the window
    // last time, or at the largest size of the game's shape that the screen holds.
    bool sizeGiven = false;
    bool fullscreen = false;
    // Advertisements from the local house network; unset means on for play, off for screenshots and benchmarks.
    std::optional<bool> ads;
    bool autoplay = false;
    std::string screenshotPath;
    float screenshotAfter = 3;
    // A panel the screenshot shows open: "settings", "reset", "shop", "rank" or "loss" (empty: none).
    std::string screenshotPanel;
    int benchFrames = 0;
    // With benchFrames: the bot plays, undrawn, up to this level before the frames are measured (0: no bot).
    int benchLevel = 0;
    // Instead of counting frames: this many seconds of the window's own loop, which draws only changed frames,
    // and its processor time per second; with benchRest the bot stops at benchLevel and the game is left alone.
    int benchSeconds = 0;
    bool benchRest = false;
    std::string fontDir = "/usr/share/fonts/truetype/dejavu";
    std::string gameDataDir; // the designer's data; empty means the scene's own folder
    // Seconds per frame for a repeatable run; 0 follows the wall clock (clamped to 0.1 s).
    float fixedStep = 0;
    bool visible = true;
    int samples = 0; // multisampling; 0 chooses for the renderer (see Client)
};

struct ParseResult
{
    std::optional<ClientOptions> options; // empty when the command line is wrong or asks for help or the version
    bool help = false;
    bool version = false;
    std::string error;
};

ParseResult ParseClientOptions(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();

} // namespace tessera::app
