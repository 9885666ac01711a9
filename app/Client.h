#pragma once

// The desktop front end of the client core: a window with an OpenGL ES 3.0 context, the saved game and the
// events in the player's data folder, the main loop, full screen, the bot, and the screenshot and benchmark runs.

#include "app/ClientCore.h"
#include "app/ClientOptions.h"
#include "app/FrameTimes.h"
#include "app/gfx/RenderTarget.h"
#include "engine/Object.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/LateAudioDevice.h"
#include "scene/SoundBank.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;

namespace tessera
{
class Bot;
class DataFolderLock;
struct GameData;
class Scene;
} // namespace tessera

namespace tessera::app
{

// Process exit codes of the client.
enum ExitCode
{
    kExitOk = 0,
    kExitPlatform = 1,   // no display, no OpenGL ES context, no font, a file that cannot be written
    kExitData = 2,       // a broken designer data file
    kExitDataFolder = 3, // the data folder is in use by another running game, its lock cannot be used, or there is none
    kExitUsage = 64,
};

struct ClientError
{
    std::string message;
    int exitCode = kExitPlatform;
};

// A rendered frame read back: RGBA bytes, top row first (as image files store them).
struct FramePixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class Client
{
public:
    // Opens the sound output, on a thread of its own once the first frame is drawn.
    using SoundOutputOpener = std::function<std::unique_ptr<AudioDevice>()>;

    // Loads the designer's data, opens the window and builds the game. Returns null and fills `error` when any
    // of it fails.
    static std::unique_ptr<Client> Create(const ClientOptions& options, ClientError& error,
                                          SoundOutputOpener openSound = OpenAudioDevice);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Runs what the options ask for (the window until closed, a screenshot or a benchmark); the exit code.
    int Run();

    // One frame: window events, the player's requests, the bot, the scene's step, sound, drawing.
    void Frame(float seconds);
    // The same without drawing, to move the game on quickly.
    void Advance(float seconds);
    // Draws the current state into the offscreen picture and shows it; with `capture` also reads it back.
    void Render(FramePixels* capture = nullptr);
    // A frame of play in the window: the step, and the drawing only when the picture changed.
    void PlayFrame(float seconds);
    long FramesDrawn() const { return m_core->FramesDrawn(); }

    Scene& GetScene() { return m_core->GetScene(); }
    GameHost& Host() { return m_core->Host(); }
    const SavingNotice& Notice() const { return m_core->Notice(); }
    GLFWwindow* Window() const { return m_window; }
    const ClientOptions& Options() const { return m_options; }
    bool AdsEnabled() const { return m_options.ads.value_or(m_options.mode == RunMode::Play); }
    const FrameDrawStats& LastDrawStats() const { return m_core->LastDrawStats(); }
    const GameFeel& Feel() const { return m_core->Feel(); }
    int Samples() const { return m_samples; }

private:
    Client(const ClientOptions& options, SoundOutputOpener openSound);

    bool OpenWindow(ClientError& error);
    // A played game without a size asked for places its window itself, and keeps the place for the next run.
    bool PlacesItself() const { return m_options.mode == RunMode::Play && !m_options.sizeGiven; }
    std::string WindowPlacePath() const;
    // Puts the window where it was left last time, or in the middle of the screen at the largest size of the
    // game's shape; true when it was left in full screen.
    bool PlaceWindow();
    void SaveWindowPlace();
    // Where the saved game lives, held for the whole run; empty for a run that keeps everything in memory.
    bool ClaimDataFolder(ClientError& error);
    // The saved game and the events in the data folder, or in memory for a run that keeps nothing.
    GameServices MakeServices();
    bool BuildGame(const GameData& data, ClientError& error);
    void ToggleFullscreen();
    void StepScene(float seconds);
    // Once a frame is drawn, opens the sound output and synthesises the sounds beside the game, and hands the sound
    // over to the output when both are done.
    void StartSoundAfterFirstFrame();
    // Follows the framebuffer's size; false while the window is minimised.
    bool FitToFramebuffer(int& width, int& height);
    bool EnsureTarget(int width, int height);
    // Once a resize has settled, gives the memory that the pictures of the sizes passed through freed back.
    void SettleAfterResize(int width, int height);

    int RunWindow();
    // One frame of the window's loop: its step from the wall clock, then a sleep to the game's frame rate.
    void PacedFrame(std::chrono::steady_clock::time_point& last);
    void PaceFor(double seconds, std::chrono::steady_clock::time_point& last);
    int RunScreenshot();
    // Opens a panel by the handler its button calls; false when there is none to open.
    bool OpenPanel(const std::string& panel);
    int RunBench();
    // The bot plays the benchmark's level in, without drawing, so the measured frames show a board in play.
    void PlayUpToBenchLevel(float step);
    // The processor time per second of the window's own loop, in play or left at rest.
    int RunLoopBench(float step);

    ClientOptions m_options;
    std::string m_dataFolder;
    std::unique_ptr<DataFolderLock> m_dataFolderLock;
    GLFWwindow* m_window = nullptr;
    bool m_glfwReady = false;
    gfx::RenderTarget m_target;
    // The sound output is opened, and the sounds synthesised for it, once the first frame is drawn: both take a
    // while that the player would otherwise spend looking at an empty window.
    SoundOutputOpener m_openSound;
    struct SoundStart
    {
        SoundClips clips;
        std::unique_ptr<AudioDevice> output;
    };
    static SoundStart OpenSound(const SoundOutputOpener& open);
    LateAudioDevice* m_audio = nullptr; // the game's, held by its host
    PostponedSoundClips m_sounds;       // the clips the scene holds, filled once synthesised
    std::future<SoundStart> m_soundStart;
    std::unique_ptr<ClientCore> m_core;
    std::unique_ptr<Bot> m_bot;
    std::string m_targetError; // why the offscreen picture could not be made, if it could not
    int m_samples = 1;
    int m_windowedX = 0;
    int m_windowedY = 0;
    int m_windowedWidth = 0;
    int m_windowedHeight = 0;
    // The framebuffer's size in the last frame, and the frames it has kept it.
    int m_framebufferWidth = 0;
    int m_framebufferHeight = 0;
    int m_framesAtThisSize = 0;
};

} // namespace tessera::app
