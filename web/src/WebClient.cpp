#include "web/src/WebClient.h"

#include "Scripts/GameManager.h"
#include "app/gfx/Gl.h"
#include "engine/Camera.h"
#include "engine/audio/AudioDevice.h"
#include "engine/net/HttpClient.h"
#include "engine/store/LocalStorageStore.h"
#include "scene/GameData.h"
#include "tools/sim/GameHost.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <cmath>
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

// Phones vibrate; browsers without a vibration motor (or that refuse it) simply do nothing.
EM_JS(void, VibrateDevice, (int milliseconds), {
    if (navigator.vibrate)
    {
        navigator.vibrate(milliseconds);
    }
});

// Advertisements are on unless the page's address asks for ?ads=off (the browser test does).
// The body is JavaScript, which the formatter would break.
// clang-format off
EM_JS(int, PageWantsAds, (), { return new URLSearchParams(window.location.search).get('ads') === 'off' ? 0 : 1; });
// clang-format on

} // namespace

WebClient::~WebClient()
{
    // The scene goes before the services it uses, and every GL object before the context.
    m_input.reset();
    m_host.reset();
    m_savingNotice.reset();
    m_http.reset();
    m_interface.reset();
    m_board.reset();
    if (m_window != nullptr)
    {
        glfwDestroyWindow(m_window);
    }
    glfwTerminate();
}

std::unique_ptr<WebClient> WebClient::Create(std::string& error)
{
    // The designer's data ships with the page; a broken file is a broken build, which stops here.
    GameData data = LoadGameData(kDataFolder);
    std::unique_ptr<WebClient> client(new WebClient());
    if (!client->OpenWindow(error))
    {
        return nullptr;
    }
    client->m_board = std::make_unique<app::BoardRenderer>();
    client->m_interface = std::make_unique<app::InterfaceRenderer>();
    if (!client->m_board->Init(error) || !client->m_interface->Init(app::InterfaceFonts::InFolder(kFontFolder), error))
    {
        return nullptr;
    }
    client->m_board->SetTrayPlaces(data.trayPlaces);
    client->m_tray = std::make_unique<app::TrayPlacement>(app::FramedContent{data.cells, data.trayPlaces, 1.1547f});
    client->m_framing = std::make_unique<app::CameraFraming>(client->m_tray->Content());
    client->m_http = std::make_unique<HttpClient>();
    auto events = std::make_unique<PageEventSink>();
    client->m_events = events.get();
    // Every visit plays a different game.
    const std::uint64_t seed = std::random_device{}() | 1u;
    client->m_host = std::make_unique<GameHost>(std::make_unique<LocalStorageStore>(), std::move(events),
                                                OpenAudioDevice(), client->m_http.get(), seed, data);
    if (PageWantsAds() != 0)
    {
        // The same house network as the desktop, so that web players can open locked cells and revive too.
        client->m_host->UseHouseAds(seed);
    }
    HttpClient* http = client->m_http.get();
    client->GetScene().AddFrameHook([http] { http->Poll(); });
    client->m_savingNotice =
        std::make_unique<app::SavingNotice>(client->GetScene(), "Browser storage is full. The game keeps trying.");
    client->m_input = std::make_unique<app::InputBridge>(client->m_window, client->GetScene());
    // A burst is felt as well as seen, when the player's "Vibrate" setting is on and the device can vibrate.
    WebClient* self = client.get();
    client->m_feel.SetOnBurst(
        [self]
        {
            GameManager* game = self->Game();
            if (game != nullptr && game->vibrateToggleValue)
            {
                VibrateDevice(kBurstVibrationMs);
            }
        });
    client->FollowCanvasSize();
    return client;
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
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    m_window =
        glfwCreateWindow(std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                         std::max(1, static_cast<int>(std::lround(cssHeight * ratio))), "Tessera", nullptr, nullptr);
    if (m_window == nullptr)
    {
        error = "this browser cannot give the page a WebGL 2 context";
        return false;
    }
    glfwMakeContextCurrent(m_window);
    return true;
}

Scene& WebClient::GetScene()
{
    return m_host->GetScene();
}

GameManager* WebClient::Game()
{
    if (!m_game)
    {
        if (GameManager* game = GetScene().FindObjectOfType<GameManager>())
        {
            m_game = Ref<GameManager>(*game);
        }
    }
    return m_game.Get();
}

void WebClient::FollowCanvasSize()
{
    // The page sizes the canvas to the window (resizes and turning the phone); the drawing buffer follows it in
    // device pixels, so a high-density screen is drawn sharp. GLFW reports pointers in the same pixels.
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    int width = static_cast<int>(std::lround(cssWidth * ratio));
    int height = static_cast<int>(std::lround(cssHeight * ratio));
    if (width <= 0 || height <= 0)
    {
        return;
    }
    int currentWidth = 0;
    int currentHeight = 0;
    glfwGetFramebufferSize(m_window, &currentWidth, &currentHeight);
    if (width != currentWidth || height != currentHeight)
    {
        glfwSetWindowSize(m_window, width, height);
    }
    Scene& scene = GetScene();
    scene.SetScreenSize(width, height);
    if (m_tray->Apply(scene, width, height))
    {
        m_framing = std::make_unique<app::CameraFraming>(m_tray->Content(), m_tray->Goal(width, height));
        m_board->SetTrayPlaces(m_tray->Places());
    }
    if (Camera* camera = scene.MainCamera())
    {
        m_framing->Apply(*camera, width, height);
    }
}

void WebClient::Frame(double nowMilliseconds)
{
    double elapsed = m_frames == 0 ? 0 : (nowMilliseconds - m_lastFrameMilliseconds) / 1000.0;
    m_lastFrameMilliseconds = nowMilliseconds;
    ++m_frames;
    FollowCanvasSize();
    if (m_input->TakeSettingsRequest())
    {
        GameManager* game = Game();
        if (game != nullptr && game->settingsPanel && game->settingsPanel->ActiveSelf())
        {
            game->onCloseSettingsButtonClicked();
        }
        else if (game != nullptr && game->settingsPanel && !game->m_isGamePaused)
        {
            game->onSettingsButtonClicked();
        }
    }
    m_input->TakeFullscreenRequest(); // the browser's own full screen key does that job
    float step = static_cast<float>(std::clamp(elapsed, 0.0, kMaxStepSeconds));
    GetScene().Step(step);
    m_feel.Observe(GetScene(), step);
    m_savingNotice->Update(step);
    m_host->Audio().Update();
    Render();
    if (m_frames == 1)
    {
        m_firstFrameMilliseconds = emscripten_get_now();
    }
}

void WebClient::Render()
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(m_window, &width, &height);
    Scene& scene = GetScene();
    Camera* camera = scene.MainCamera();
    Color clear = camera != nullptr ? camera->backgroundColor : Color{0, 0, 0, 1};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    GameManager* game = Game();
    m_board->Draw(scene, game != nullptr ? game->selectedGroundMat.get() : nullptr);
    m_interface->Draw(scene, &m_feel);
}

} // namespace tessera::web
