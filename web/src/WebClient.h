#pragma once

// The game in a browser page: the desktop client's renderers, input bridge and camera framing on emscripten's
// GLFW and WebGL 2, the saved game in localStorage, sound through the page's OpenAL, downloads through fetch.
// The page calls Frame once per animation frame.

#include "app/BoardRenderer.h"
#include "app/CameraFraming.h"
#include "app/GameFeel.h"
#include "app/InputBridge.h"
#include "app/InterfaceRenderer.h"
#include "app/SavingNotice.h"
#include "app/TrayPlacement.h"
#include "engine/Analytics.h"
#include "engine/Object.h"

#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;

namespace tessera
{
class GameHost;
class GameManager;
class HttpClient;
class Scene;
} // namespace tessera

namespace tessera::web
{

// Keeps the game's events for the page's state hook; the browser has no events file.
class PageEventSink final : public EventSink
{
public:
    void TrackEvent(const std::string& name) override { m_events.push_back(name); }
    const std::vector<std::string>& Events() const { return m_events; }

private:
    std::vector<std::string> m_events;
};

class WebClient
{
public:
    // Opens the canvas's context, loads the designer's data and the fonts from the page's files and builds the
    // game. Returns null and fills `error` when any of it fails.
    static std::unique_ptr<WebClient> Create(std::string& error);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // One animation frame: follows the canvas's size, steps the scene by the real time since the last frame
    // (clamped, as on the desktop) and draws.
    void Frame(double nowMilliseconds);

    Scene& GetScene();
    GameHost& Host() { return *m_host; }
    GameManager* Game();
    const std::vector<std::string>& Events() const { return m_events->Events(); }
    int Frames() const { return m_frames; }
    const app::SavingNotice& Notice() const { return *m_savingNotice; }
    // When the first frame was drawn, in milliseconds since the page's navigation began (0 until then).
    double FirstFrameMilliseconds() const { return m_firstFrameMilliseconds; }

private:
    WebClient() = default;

    bool OpenWindow(std::string& error);
    void FollowCanvasSize();
    void Render();

    GLFWwindow* m_window = nullptr;
    std::unique_ptr<app::BoardRenderer> m_board;
    std::unique_ptr<app::InterfaceRenderer> m_interface;
    std::unique_ptr<HttpClient> m_http;
    PageEventSink* m_events = nullptr;
    std::unique_ptr<GameHost> m_host;
    std::unique_ptr<app::InputBridge> m_input;
    std::unique_ptr<app::TrayPlacement> m_tray;
    std::unique_ptr<app::CameraFraming> m_framing;
    app::GameFeel m_feel;
    std::unique_ptr<app::SavingNotice> m_savingNotice;
    Ref<GameManager> m_game;
    double m_lastFrameMilliseconds = 0;
    int m_frames = 0;
    double m_firstFrameMilliseconds = 0;
};

} // namespace tessera::web
