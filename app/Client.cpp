#include "app/Client.h"

#include "Scripts/GameManager.h"
#include "app/WindowPlace.h"
#include "app/gfx/Font.h"
#include "app/gfx/Gl.h"
#include "app/gfx/GlWindow.h"
#include "bot/Bot.h"
#include "engine/Analytics.h"
#include "engine/Log.h"
#include "engine/gfx/Image.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/SqliteStore.h"
#include "scene/GameData.h"
#include "scene/SoundBank.h"
#include "tools/bench/CpuTime.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <utility>

namespace tessera::app
{

// The game's icon as a PNG file, built into the client (see app/CMakeLists.txt).
extern const std::uint8_t kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;
// The interface fonts' distance fields, baked at build time (see app/CMakeLists.txt).
extern const gfx::BakedFontAtlas kBakedFontAtlases[];
extern const std::size_t kBakedFontAtlasCount;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr float kMaxStepSeconds = 0.1f;
constexpr float kRepeatableStep = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 5;
constexpr int kPanelFrames = 40;
// A size kept this many frames is where the player stopped resizing.
constexpr int kSettledFrames = 30;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::uint64_t SeedFor(const ClientOptions& options)
{
    if (options.seed != 0)
    {
        return options.seed;
    }
    // A played game differs every time; screenshots and benchmarks must be repeatable.
    return options.mode == RunMode::Play ? std::random_device{}() | 1u : 1u;
}

bool IsSoftwareRenderer()
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = renderer != nullptr ? renderer : "";
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("SwiftShader") != std::string::npos;
}

// Multisampling is nearly free on a graphics card; a software renderer pays for every sample, so it plays with
// plain edges (screenshots, where time does not matter, stay smooth).
int DefaultSamples(RunMode mode)
{
    return mode != RunMode::Screenshot && IsSoftwareRenderer() ? 1 : 4;
}

void SetWindowIcon(GLFWwindow* window)
{
    std::optional<Bitmap> icon = DecodeImage(kWindowIconPng, kWindowIconPngSize);
    if (!icon)
    {
        return;
    }
    GLFWimage image{icon->width, icon->height, icon->rgba.data()};
    glfwSetWindowIcon(window, 1, &image);
}

// The work area (the screen less its panels) of the monitor the rectangle's centre is on, else of the first.
WindowRect WorkAreaFor(const WindowRect& rect)
{
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    WindowRect chosen;
    for (int i = 0; i < count; ++i)
    {
        WindowRect area;
        glfwGetMonitorWorkarea(monitors[i], &area.x, &area.y, &area.width, &area.height);
        int centreX = rect.x + rect.width / 2;
        int centreY = rect.y + rect.height / 2;
        bool holdsCentre =
            centreX >= area.x && centreX < area.x + area.width && centreY >= area.y && centreY < area.y + area.height;
        if (i == 0 || holdsCentre)
        {
            chosen = area;
        }
        if (holdsCentre)
        {
            break;
        }
    }
    return chosen;
}

} // namespace

Client::Client(const ClientOptions& options, SoundOutputOpener openSound)
    : m_options(options), m_openSound(std::move(openSound))
{
}

Client::~Client()
{
    // The bot before the game it plays, and every GL object before the context.
    m_bot.reset();
    m_core.reset();
    m_target = {};
    if (m_window != nullptr)
    {
        SaveWindowPlace();
        glfwDestroyWindow(m_window);
    }
    if (m_glfwReady)
    {
        glfwTerminate();
    }
}

std::unique_ptr<Client> Client::Create(const ClientOptions& options, ClientError& error, SoundOutputOpener openSound)
{
    GameData data;
    try
    {
        data = LoadGameData(options.gameDataDir.empty() ? DefaultDataFolder() : options.gameDataDir);
    }
    catch (const DataError& failure)
    {
        error = {failure.what(), kExitData};
        return nullptr;
    }
    std::unique_ptr<Client> client(new Client(options, std::move(openSound)));
    if (!client->ClaimDataFolder(error) || !client->OpenWindow(error))
    {
        return nullptr;
    }
    gfx::Font::UseBakedAtlases({kBakedFontAtlases, kBakedFontAtlasCount});
    if (!client->BuildGame(data, error))
    {
        return nullptr;
    }
    return client;
}

bool Client::ClaimDataFolder(ClientError& error)
{
    // A screenshot or a benchmark starts from a fresh game, whatever the player's saved progress.
    if (m_options.mode != RunMode::Play && m_options.dataDir.empty())
    {
        return true;
    }
    const std::optional<std::string> folder =
        m_options.dataDir.empty() ? DefaultDataDirectory() : std::optional<std::string>(m_options.dataDir);
    if (!folder)
    {
        error = {"this account has no home folder to keep the saved game in: set HOME or XDG_DATA_HOME, or "
                 "choose a folder with --data-dir",
                 kExitDataFolder};
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(*folder, ignored);
    std::string problem;
    m_dataFolderLock = DataFolderLock::Acquire(*folder, problem);
    if (!m_dataFolderLock)
    {
        error = {problem, kExitDataFolder};
        return false;
    }
    m_dataFolder = m_dataFolderLock->Folder();
    return true;
}

bool Client::OpenWindow(ClientError& error)
{
    // The game reads keys, never typed text, so the window system's input method need not read the compose table:
    // that took a few milliseconds of every start. A compose table the player chose is kept.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (glfwInit() != GLFW_TRUE)
    {
        const char* reason = nullptr;
        glfwGetError(&reason);
        error = {std::string("cannot open a window: no display (set DISPLAY, or run under xvfb-run)") +
                     (reason != nullptr ? std::string(": ") + reason : std::string()),
                 kExitPlatform};
        return false;
    }
    m_glfwReady = true;
    gfx::WindowOptions window;
    window.width = m_options.width;
    window.height = m_options.height;
    window.visible = m_options.visible;
    // The picture is multisampled offscreen and copied to the window, which therefore has no samples itself.
    window.samples = 0;
    window.scaleToMonitor = true;
    window.className = TESSERA_APP_ID;
    window.instanceName = "tessera";
    // A window that places itself is shown once it is in its place.
    window.visible = m_options.visible && !PlacesItself();
    std::string message;
    m_window = gfx::CreateEsWindow(window, message);
    if (m_window == nullptr)
    {
        error = {message, kExitPlatform};
        return false;
    }
    SetWindowIcon(m_window);
    const bool fullscreen = m_options.fullscreen || (PlacesItself() && PlaceWindow());
    if (m_options.visible && PlacesItself())
    {
        glfwShowWindow(m_window);
    }
    glfwSwapInterval(m_options.mode == RunMode::Bench ? 0 : 1);
    m_samples = m_options.samples > 0 ? m_options.samples : DefaultSamples(m_options.mode);
    if (fullscreen)
    {
        ToggleFullscreen();
    }
    return true;
}

std::string Client::WindowPlacePath() const
{
    return (std::filesystem::path(m_dataFolder) / "window.txt").string();
}

bool Client::PlaceWindow()
{
    std::optional<WindowPlace> saved = m_dataFolder.empty() ? std::nullopt : LoadWindowPlace(WindowPlacePath());
    WindowRect area = WorkAreaFor(saved ? saved->rect : WindowRect{});
    if (area.width <= 0 || area.height <= 0)
    {
        return false;
    }
    // The frame the window manager puts around the picture takes its share of the area too.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    glfwGetWindowFrameSize(m_window, &left, &top, &right, &bottom);
    WindowRect inner{area.x + left, area.y + top, area.width - left - right, area.height - top - bottom};
    WindowRect rect = saved ? KeepInside(saved->rect, inner) : FitShape(inner, m_options.width, m_options.height);
    glfwSetWindowSize(m_window, rect.width, rect.height);
    glfwSetWindowPos(m_window, rect.x, rect.y);
    return saved && saved->fullscreen;
}

void Client::SaveWindowPlace()
{
    if (!PlacesItself() || m_dataFolder.empty())
    {
        return;
    }
    WindowPlace place;
    place.fullscreen = glfwGetWindowMonitor(m_window) != nullptr;
    if (place.fullscreen)
    {
        place.rect = {m_windowedX, m_windowedY, m_windowedWidth, m_windowedHeight};
    }
    else
    {
        glfwGetWindowPos(m_window, &place.rect.x, &place.rect.y);
        glfwGetWindowSize(m_window, &place.rect.width, &place.rect.height);
    }
    if (!app::SaveWindowPlace(WindowPlacePath(), place))
    {
        Log::Write("the window's place could not be saved in " + WindowPlacePath());
    }
}

GameServices Client::MakeServices()
{
    GameServices services;
    auto audio = std::make_unique<LateAudioDevice>();
    m_audio = audio.get();
    services.audio = std::move(audio);
    // The scene is built with its sounds still to be synthesised (see StartSoundAfterFirstFrame).
    services.sounds = m_sounds.Clips();
    // Nothing on a desktop vibrates.
    services.platform.vibration = false;
    if (!m_dataFolder.empty())
    {
        const std::filesystem::path folder = m_dataFolder;
        services.store = SqliteStore::Open((folder / "store.sqlite").string());
        services.events = std::make_unique<JsonlEventSink>((folder / "events.jsonl").string());
    }
    return services;
}

bool Client::BuildGame(const GameData& data, ClientError& error)
{
    const std::uint64_t seed = SeedFor(m_options);
    ClientCore::Setup setup{m_window, m_options.fontDir, "Check the disk. The game keeps trying.", seed};
    std::string message;
    m_core = ClientCore::Create(setup, MakeServices(), data, message);
    if (!m_core)
    {
        error = {message, kExitPlatform};
        return false;
    }
    if (AdsEnabled())
    {
        // The local house-ad network; without one the advertisement SDK answers every request with no fill.
        Host().UseHouseAds(seed);
    }
    if (m_options.autoplay)
    {
        m_bot = std::make_unique<Bot>(Host());
    }
    m_core->Input().SetPointerEnabled(!m_options.autoplay);
    return true;
}

int Client::Run()
{
    switch (m_options.mode)
    {
    case RunMode::Screenshot:
        return RunScreenshot();
    case RunMode::Bench:
        return RunBench();
    case RunMode::Play:
        break;
    }
    return RunWindow();
}

void Client::Frame(float seconds)
{
    Advance(seconds);
    Render();
}

void Client::PlayFrame(float seconds)
{
    Advance(seconds);
    // The logic keeps its steps; only a changed picture is drawn.
    if (m_core->NeedsDraw())
    {
        Render();
    }
}

void Client::Advance(float seconds)
{
    glfwPollEvents();
    if (m_core->HandleRequests())
    {
        ToggleFullscreen();
    }
    StepScene(seconds);
}

void Client::ToggleFullscreen()
{
    if (glfwGetWindowMonitor(m_window) != nullptr)
    {
        glfwSetWindowMonitor(m_window, nullptr, m_windowedX, m_windowedY, m_windowedWidth, m_windowedHeight, 0);
        return;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr)
    {
        return;
    }
    glfwGetWindowPos(m_window, &m_windowedX, &m_windowedY);
    glfwGetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
    glfwSetWindowMonitor(m_window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

void Client::StepScene(float seconds)
{
    int width = 0;
    int height = 0;
    if (FitToFramebuffer(width, height))
    {
        SettleAfterResize(width, height);
    }
    if (m_bot)
    {
        m_bot->BeforeFrame();
    }
    m_core->Step(seconds);
    if (m_bot)
    {
        m_bot->AfterFrame();
    }
    StartSoundAfterFirstFrame();
}

void Client::StartSoundAfterFirstFrame()
{
    // A screenshot is taken in silence.
    if (m_audio->TakenOver() || m_options.mode == RunMode::Screenshot || FramesDrawn() == 0)
    {
        return;
    }
    if (!m_soundStart.valid())
    {
        m_soundStart = std::async(std::launch::async, OpenSound, m_openSound);
    }
    if (m_soundStart.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    {
        SoundStart start = m_soundStart.get();
        m_sounds.Fill(std::move(start.clips));
        m_audio->TakeOver(std::move(start.output));
    }
}

Client::SoundStart Client::OpenSound(const SoundOutputOpener& open)
{
    SoundStart start{{}, open()};
    // With no output the clips stay as the scene was built with them, empty: synthesised, they would be megabytes
    // that nobody hears.
    if (!start.output->IsSilent())
    {
        start.clips = MakeSoundClips();
    }
    return start;
}

bool Client::EnsureTarget(int width, int height)
{
    std::string error;
    if (m_target.Fit(width, height, m_samples, error))
    {
        return true;
    }
    Log::Write(error);
    m_targetError = error;
    return false;
}

bool Client::FitToFramebuffer(int& width, int& height)
{
    glfwGetFramebufferSize(m_window, &width, &height);
    if (width <= 0 || height <= 0)
    {
        return false; // minimised
    }
    m_core->FitTo(width, height);
    return true;
}

void Client::SettleAfterResize(int width, int height)
{
    if (width != m_framebufferWidth || height != m_framebufferHeight)
    {
        m_framebufferWidth = width;
        m_framebufferHeight = height;
        m_framesAtThisSize = 0;
        return;
    }
    if (++m_framesAtThisSize != kSettledFrames)
    {
        return;
    }
    // Every size on the way allocated its own frame pictures in the driver; the allocator keeps what they freed
    // unless asked to return it.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void Client::Render(FramePixels* capture)
{
    int width = 0;
    int height = 0;
    if (!FitToFramebuffer(width, height))
    {
        return;
    }
    // Without multisampling a shown frame is drawn straight into the window; everything else goes through the
    // offscreen picture, which can be resolved and read back.
    if (m_options.visible && m_samples <= 1 && capture == nullptr)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        m_core->Draw();
        glfwSwapBuffers(m_window);
        return;
    }
    if (!EnsureTarget(width, height))
    {
        return;
    }
    m_target.Bind();
    m_core->Draw();
    m_target.Resolve();
    if (capture != nullptr)
    {
        capture->width = width;
        capture->height = height;
        capture->rgba = gfx::ReadPixels(width, height);
    }
    if (m_options.visible)
    {
        m_target.Present(width, height);
        glfwSwapBuffers(m_window);
    }
}

void Client::PacedFrame(Clock::time_point& last)
{
    Clock::time_point start = Clock::now();
    float elapsed = std::chrono::duration<float>(start - last).count();
    last = start;
    PlayFrame(m_options.fixedStep > 0 ? m_options.fixedStep : std::min(elapsed, kMaxStepSeconds));
    // Vsync usually holds the frame rate the game asks for; where it does not (a virtual display, a faster
    // screen), sleeping out the rest of the frame does.
    int target = GetScene().GetTime().targetFrameRate;
    if (target > 0)
    {
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target)));
    }
}

void Client::PaceFor(double seconds, Clock::time_point& last)
{
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end && glfwWindowShouldClose(m_window) == GLFW_FALSE)
    {
        PacedFrame(last);
    }
}

int Client::RunWindow()
{
    Clock::time_point last = Clock::now();
    while (glfwWindowShouldClose(m_window) == GLFW_FALSE)
    {
        PacedFrame(last);
    }
    return kExitOk;
}

int Client::RunScreenshot()
{
    float step = m_options.fixedStep > 0 ? m_options.fixedStep : kRepeatableStep;
    int frames = static_cast<int>(std::lround(m_options.screenshotAfter / step));
    for (int i = 0; i < frames; ++i)
    {
        Advance(step);
    }
    if (OpenPanel(m_options.screenshotPanel))
    {
        // Long enough for the card to scale in.
        for (int i = 0; i < kPanelFrames; ++i)
        {
            Advance(step);
        }
    }
    FramePixels frame;
    Render(&frame);
    if (frame.rgba.empty())
    {
        // The picture was never drawn: that is the graphics' fault, not the file's.
        std::fprintf(stderr, "tessera: cannot draw a %dx%d picture%s\n", GetScene().ScreenWidth(),
                     GetScene().ScreenHeight(), m_targetError.empty() ? "" : (": " + m_targetError).c_str());
        return kExitPlatform;
    }
    Bitmap image{frame.width, frame.height, std::move(frame.rgba)};
    std::filesystem::path folder = std::filesystem::path(m_options.screenshotPath).parent_path();
    std::error_code ignored;
    if (!folder.empty())
    {
        std::filesystem::create_directories(folder, ignored);
    }
    if (!EncodePng(image, m_options.screenshotPath))
    {
        std::fprintf(stderr, "tessera: cannot write the screenshot %s\n", m_options.screenshotPath.c_str());
        return kExitPlatform;
    }
    std::printf("screenshot: %s (%dx%d, after %.2f s of play)\n", m_options.screenshotPath.c_str(), image.width,
                image.height, static_cast<double>(frames) * step);
    return kExitOk;
}

bool Client::OpenPanel(const std::string& panel)
{
    if (panel.empty())
    {
        return false;
    }
    // The bot would close the panel at once: the player looks at it instead.
    m_bot.reset();
    return Host().Controls().OpenPanel(panel);
}

void Client::PlayUpToBenchLevel(float step)
{
    // Long enough for any level the bot can reach; a bot that stalls ends the climb instead of the benchmark.
    const long frameLimit = static_cast<long>(m_options.benchLevel) * 60 * 600;
    for (long i = 0; i < frameLimit && Host().Game().levelNo < m_options.benchLevel; ++i)
    {
        Advance(step);
    }
}

int Client::RunLoopBench(float step)
{
    PlayUpToBenchLevel(step);
    if (m_options.benchRest)
    {
        m_bot.reset();
    }
    // Long enough for the level's banner and the tray's arrival.
    constexpr double kSettleSeconds = 5;
    Clock::time_point last = Clock::now();
    PaceFor(kSettleSeconds, last);
    const long drawnBefore = m_core->FramesDrawn();
    const long stepsBefore = GetScene().GetTime().frameCount;
    const double cpuBefore = bench::ProcessCpuMilliseconds();
    const Clock::time_point start = Clock::now();
    PaceFor(m_options.benchSeconds, last);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("bench: %.1f s of the window's loop at level %d, %s: %ld steps, %ld frames drawn\n", seconds,
                Host().Game().levelNo, m_options.benchRest ? "left at rest" : "bot playing",
                GetScene().GetTime().frameCount - stepsBefore, m_core->FramesDrawn() - drawnBefore);
    std::printf("  cpu per second (all threads): %.2f ms\n", (bench::ProcessCpuMilliseconds() - cpuBefore) / seconds);
    return kExitOk;
}

int Client::RunBench()
{
    float step = m_options.fixedStep > 0 ? m_options.fixedStep : kRepeatableStep;
    // The first frames compile shaders and upload the font; they are run but not counted.
    Frame(step);
    glFinish();
    // Whoever started the client times this line: the time from start to the first drawn frame.
    std::printf("bench: first frame drawn, cpu %.1f ms\n", bench::ProcessCpuMilliseconds());
    std::fflush(stdout);
    if (m_options.benchSeconds > 0)
    {
        return RunLoopBench(step);
    }
    PlayUpToBenchLevel(step);
    for (int i = 1; i < kWarmUpFrames; ++i)
    {
        Frame(step);
    }
    glFinish();
    std::vector<double> frameMs;
    std::vector<double> cpuMs;
    frameMs.reserve(static_cast<std::size_t>(m_options.benchFrames));
    cpuMs.reserve(static_cast<std::size_t>(m_options.benchFrames));
    for (int i = 0; i < m_options.benchFrames; ++i)
    {
        Clock::time_point start = Clock::now();
        const double cpuStart = bench::ProcessCpuMilliseconds();
        Frame(step);
        // A frame counts once the GPU has finished it, not when its commands were queued.
        glFinish();
        cpuMs.push_back(bench::ProcessCpuMilliseconds() - cpuStart);
        frameMs.push_back(MillisecondsSince(start));
    }
    FrameTimeSummary summary = SummariseFrameTimes(frameMs);
    FrameTimeSummary cpu = SummariseFrameTimes(cpuMs);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("bench: %d frames at %dx%d, %d sample%s per pixel, on %s%s\n", summary.frames, GetScene().ScreenWidth(),
                GetScene().ScreenHeight(), m_samples, m_samples == 1 ? "" : "s",
                renderer != nullptr ? renderer : "an unknown renderer", m_options.autoplay ? " (bot playing)" : "");
    std::printf("  level %d when measured\n", Host().Game().levelNo);
    std::printf("  frame time: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n", summary.medianMs,
                summary.p99Ms, summary.worstMs);
    std::printf("  frame cpu (all threads): median %.2f ms, 99th percentile %.2f ms\n", cpu.medianMs, cpu.p99Ms);
    std::printf("  draw calls per frame: %d (board %d, interface %d), %d prisms\n", LastDrawStats().DrawCalls(),
                LastDrawStats().boardDrawCalls, LastDrawStats().interfaceDrawCalls, LastDrawStats().prisms);
    return kExitOk;
}

} // namespace tessera::app
