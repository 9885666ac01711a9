#include "web/src/WebClient.h"

#include "Scripts/GameEvents.h"
#include "app/gfx/Gl.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/LateAudioDevice.h"
#include "engine/store/LocalStorageStore.h"
#include "scene/GameData.h"
#include "web/src/SoundParcel.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <random>

namespace tessera::web
{

namespace
{

// Where the page's preloaded files are mounted (see web/CMakeLists.txt).
constexpr const char* kDataFolder = "/data";
constexpr const char* kFontFolder = "/fonts";
constexpr const char* kCanvas = "#canvas";
constexpr double kMaxStepSeconds = 0.1;
constexpr int kBurstVibrationMs = 40;
constexpr int kSamples = 4;

// Phones vibrate; browsers without a vibration motor (or that refuse it) simply do nothing.
EM_JS(void, VibrateDevice, (int milliseconds), {
    if (navigator.vibrate)
    {
        navigator.vibrate(milliseconds);
    }
});

// The player's device asks for reduced motion (it can change while the game runs: the query is asked each frame).
// clang-format off
EM_JS(int, DeviceWantsReducedMotion, (), {
    Module.reducedMotionQuery = Module.reducedMotionQuery || (window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : { matches: false });
    return Module.reducedMotionQuery.matches ? 1 : 0;
});
// clang-format on

// Advertisements are on unless the page's address asks for ?ads=off (the browser test does).
// The body is JavaScript, which the formatter would break.
// clang-format off
EM_JS(int, PageWantsAds, (), { return new URLSearchParams(window.location.search).get('ads') === 'off' ? 0 : 1; });
// clang-format on

// Once the first frame is in the canvas the page's timeline marks it (the start-up benchmark reads it: the picture is
// finished, not only asked for) and the page is told, so that it shows the canvas and that work the first frame
// does not need waits for it.
// clang-format off
EM_JS(void, TellFirstFrameReady, (), {
    performance.mark('tessera-first-frame');
    if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

// The player has touched, clicked or pressed a key on the page: browsers let a page's sound play only from then
// on. A browser that cannot tell is taken as touched.
// clang-format off
EM_JS(int, PageWasTouched, (), { return !navigator.userActivation || navigator.userActivation.hasBeenActive ? 1 : 0; });
// clang-format on

// The sound worker's script, of the page's own build (see tessera-offline.js). The caller frees the text.
// clang-format off
EM_JS(char*, SoundWorkerAddress, (), {
    const address = Module.locateFile ? Module.locateFile('tessera-sound.js') : 'tessera-sound.js';
    const size = lengthBytesUTF8(address) + 1;
    const text = _malloc(size);
    stringToUTF8(address, text, size);
    return text;
});
// clang-format on

// Sizes the canvas's drawing buffer through the page's runtime, which tells GLFW's window of it. GLFW's own window
// resize takes a size equal to the screen's as a request for full screen and leaves the canvas as it was, which a
// maximised window at one device pixel per CSS pixel asks for.
// clang-format off
EM_JS(void, SizeDrawingBuffer, (int width, int height), { Module.setCanvasSize(width, height); });
// clang-format on

// The canvas's size in device pixels: the page sizes it in CSS pixels, and a high-density screen is drawn sharp.
void CanvasPixels(int& width, int& height)
{
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    width = static_cast<int>(std::lround(cssWidth * ratio));
    height = static_cast<int>(std::lround(cssHeight * ratio));
}

} // namespace

WebClient::~WebClient()
{
    if (m_soundStart == SoundStart::Synthesising)
    {
        emscripten_destroy_worker(m_soundWorker);
    }
    // Every GL object goes before the context.
    if (m_pictureDone != nullptr)
    {
        glDeleteSync(m_pictureDone);
    }
    m_target = {};
    m_core.reset();
    if (m_window != nullptr)
    {
        glfwDestroyWindow(m_window);
    }
    glfwTerminate();
}

std::unique_ptr<WebClient> WebClient::Create(std::string& error)
{
    std::unique_ptr<WebClient> client(new WebClient());
    if (!client->OpenWindow(error))
    {
        return nullptr;
    }
    return client;
}

bool WebClient::Build(std::string& error)
{
    // The designer's data ships with the page; a broken file is a broken build, which stops here.
    GameData data = LoadGameData(kDataFolder);
    auto events = std::make_unique<PageEventSink>();
    m_events = events.get();
    auto audio = std::make_unique<LateAudioDevice>();
    m_audio = audio.get();
    GameServices services{std::make_unique<LocalStorageStore>(), std::move(events), std::move(audio)};
    // The scene is built with its sounds still to be synthesised (see StartSoundAfterFirstFrame).
    services.sounds = m_sounds.Clips();
    // Every visit plays a different game.
    const std::uint64_t seed = std::random_device{}() | 1u;
    app::ClientCore::Setup setup{m_window, kFontFolder, "Browser storage is full. The game keeps trying.", seed};
    m_core = app::ClientCore::Create(setup, std::move(services), data, error);
    if (!m_core)
    {
        return false;
    }
    if (PageWantsAds() != 0)
    {
        // The same house network as the desktop, so that web players can open locked cells and revive too.
        Host().UseHouseAds(seed);
    }
    // A burst is felt as well as seen, when the player's "Vibrate" setting is on and the device can vibrate.
    GameControls& controls = Host().Controls();
    m_burstFelt = Host().PlayEvents().burst.Subscribe(
        [&controls](const GameEvents::Burst&)
        {
            if (controls.VibrationOn())
            {
                VibrateDevice(kBurstVibrationMs);
            }
        });
    FollowCanvasSize();
    return true;
}

bool WebClient::OpenWindow(std::string& error)
{
    if (glfwInit() != GLFW_TRUE)
    {
        error = "cannot start GLFW on this page";
        return false;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    // The browser smooths the hex silhouettes itself, so the picture is drawn straight into the canvas.
    // The game draws into its own multisampled target, which smooths the hex silhouettes, and averages each
    // finished picture straight into the canvas: the canvas itself needs no samples, depth or stencil. It keeps the
    // target's colour format (with alpha, though every picture is opaque), which that copy needs.
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    int width = 0;
    int height = 0;
    CanvasPixels(width, height);
    m_window = glfwCreateWindow(std::max(1, width), std::max(1, height), "Tessera", nullptr, nullptr);
    if (m_window == nullptr)
    {
        error = "this browser cannot give the page a WebGL 2 context";
        return false;
    }
    glfwMakeContextCurrent(m_window);
    return true;
}

void WebClient::FollowCanvasSize()
{
    // The page sizes the canvas to the window (resizes and turning the phone); the drawing buffer follows it in
    // device pixels. GLFW reports pointers in the same pixels.
    int width = 0;
    int height = 0;
    CanvasPixels(width, height);
    if (width <= 0 || height <= 0)
    {
        return;
    }
    int currentWidth = 0;
    int currentHeight = 0;
    glfwGetFramebufferSize(m_window, &currentWidth, &currentHeight);
    if (width != currentWidth || height != currentHeight)
    {
        SizeDrawingBuffer(width, height);
    }
    m_core->FitTo(width, height);
}

bool WebClient::StartSoundAfterFirstFrame()
{
    if (m_core->FramesDrawn() == 0)
    {
        return false;
    }
    switch (m_soundStart)
    {
    case SoundStart::Synthesise:
        SynthesiseInWorker();
        m_soundStart = SoundStart::Synthesising;
        return false;
    case SoundStart::Synthesising:
    case SoundStart::Done:
        return false;
    case SoundStart::Output:
        // Opened earlier, the output would only wait, silent, for the player's touch.
        if (PageWasTouched() == 0)
        {
            return false;
        }
        m_audio->TakeOver(OpenAudioDevice());
        m_soundStart = SoundStart::Done;
        return true;
    }
    return false;
}

void WebClient::SynthesiseInWorker()
{
    char* address = SoundWorkerAddress();
    m_soundWorker = emscripten_create_worker(address);
    std::free(address);
    emscripten_call_worker(m_soundWorker, "tessera_synthesise_sound", nullptr, 0, &WebClient::TakeSynthesisedSound,
                           this);
}

void WebClient::TakeSynthesisedSound(char* parcel, int size, void* client)
{
    auto* self = static_cast<WebClient*>(client);
    std::optional<SoundClips> clips = UnpackSoundClips(parcel, static_cast<std::size_t>(size));
    emscripten_destroy_worker(self->m_soundWorker);
    if (!clips)
    {
        // The game plays on, silent.
        std::fprintf(stderr, "tessera: the sound worker sent no whole set of clips\n");
        self->m_soundStart = SoundStart::Done;
        return;
    }
    self->m_sounds.Fill(std::move(*clips));
    self->m_soundStart = SoundStart::Output;
}

bool WebClient::PictureFinished() const
{
    GLint status = GL_UNSIGNALED;
    glGetSynciv(m_pictureDone, GL_SYNC_STATUS, 1, nullptr, &status);
    return status == GL_SIGNALED;
}

void WebClient::PresentFinishedPicture()
{
    if (m_pictureDone == nullptr || !PictureFinished())
    {
        return;
    }
    glDeleteSync(m_pictureDone);
    m_pictureDone = nullptr;
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(m_window, &width, &height);
    m_target.ResolveInto(width, height);
    if (!m_firstFrameShown)
    {
        m_firstFrameShown = true;
        TellFirstFrameReady();
    }
}

void WebClient::FitTarget()
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(m_window, &width, &height);
    std::string error;
    if (!m_target.Fit(width, height, kSamples, error))
    {
        std::fprintf(stderr, "tessera: cannot draw the game: %s\n", error.c_str());
    }
}

void WebClient::DrawPictureAfterFrame(void* client)
{
    static_cast<WebClient*>(client)->DrawPicture();
}

void WebClient::DrawPicture()
{
    m_drawScheduled = false;
    // One picture at a time: while the GPU is still drawing the last one, this one waits for a later frame.
    if (m_pictureDone != nullptr)
    {
        return;
    }
    if (!m_target.Valid())
    {
        return;
    }
    m_drawOwed = false;
    m_target.Bind();
    m_core->Draw();
    m_pictureDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

void WebClient::Frame(double nowMilliseconds)
{
    PresentFinishedPicture();
    // Each of these takes a frame of its own, so that the page stays responsive while the game starts.
    if (StartSoundAfterFirstFrame())
    {
        return;
    }
    double elapsed = m_frames == 0 ? 0 : (nowMilliseconds - m_lastFrameMilliseconds) / 1000.0;
    m_lastFrameMilliseconds = nowMilliseconds;
    ++m_frames;
    FollowCanvasSize();
    // Made here rather than with the picture: its buffers take the GPU a while to make ready, which the page would
    // wait for in the same task as the first picture's programs.
    FitTarget();
    // A full screen request is left to the browser's own full screen key.
    m_core->HandleRequests();
    m_core->Host().Controls().SetSystemReducedMotion(DeviceWantsReducedMotion() != 0);
    m_core->Step(static_cast<float>(std::clamp(elapsed, 0.0, kMaxStepSeconds)));
    // A canvas left untouched keeps showing its last picture: a board at rest is not drawn again.
    m_drawOwed = m_drawOwed || m_core->NeedsDraw();
    if (m_drawOwed && !m_drawScheduled)
    {
        // Drawn once the page has handed this frame over, so that the hand-over waits only for the picture being
        // presented, never for the one being drawn.
        m_drawScheduled = true;
        emscripten_async_call(&WebClient::DrawPictureAfterFrame, this, 0);
    }
}

} // namespace tessera::web
