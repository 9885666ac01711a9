#pragma once

// What the desktop window and the browser page share: the game's host, its board and interface drawn into the
// current framebuffer, the player's keys and pointer, the tray's place and the camera's framing for the screen's
// shape, the game feel, and the notice that progress is not being saved. A front end opens the window (or the
// canvas), makes the services, and calls FitTo and Step once a frame, and Draw when NeedsDraw says the picture
// changed: a board at rest is not drawn again.

#include "app/BoardRenderer.h"
#include "app/CameraFraming.h"
#include "app/EdgeLayout.h"
#include "app/GameFeel.h"
#include "app/InputBridge.h"
#include "app/InterfaceRenderer.h"
#include "app/PictureWatch.h"
#include "app/SavingNotice.h"
#include "app/TrayPlacement.h"
#include "host/GameHost.h"

#include <cstdint>
#include <memory>
#include <string>

struct GLFWwindow;

namespace tessera
{
class HttpClient;
} // namespace tessera

namespace tessera::app
{

struct FrameDrawStats
{
    int boardDrawCalls = 0;
    int interfaceDrawCalls = 0;
    int prisms = 0;
    int DrawCalls() const { return boardDrawCalls + interfaceDrawCalls; }
};

class ClientCore
{
public:
    struct Setup
    {
        GLFWwindow* window = nullptr; // with its GL ES 3.0 (or WebGL 2) context current
        std::string fontFolder;
        // What the notice tells the player to do when the saved game cannot be written.
        std::string savingAdvice;
        std::uint64_t seed = 1;
    };

    // Builds the game on the services given (the core adds the HTTP client) and readies the drawing. Returns
    // null and fills `error` when the drawing cannot be set up.
    static std::unique_ptr<ClientCore> Create(const Setup& setup, GameServices services, const GameData& data,
                                              std::string& error);
    ~ClientCore();
    ClientCore(const ClientCore&) = delete;
    ClientCore& operator=(const ClientCore&) = delete;

    // The keys of play (Esc, the settings key, among them) reach the game; true when the player asked for full
    // screen, which is the front end's to give.
    bool HandleRequests();
    // Follows the drawing buffer's size: the scene's screen, the tray's place and the camera's framing.
    void FitTo(int width, int height);
    // The scene's frame, then what the client adds to it: the game feel, the notice, the sound output.
    void Step(float seconds);
    // After Step: whether the frame differs from the one last drawn (anything moved or changed, any input, a
    // resize, or the window system asking for the picture again).
    bool NeedsDraw() const { return m_needsDraw; }
    // Clears the bound framebuffer and draws the board and the interface into it.
    void Draw();
    long FramesDrawn() const { return m_framesDrawn; }

    GameHost& Host() { return *m_host; }
    Scene& GetScene() { return m_host->GetScene(); }
    InputBridge& Input() { return *m_input; }
    GameFeel& Feel() { return m_feel; }
    const GameFeel& Feel() const { return m_feel; }
    const SavingNotice& Notice() const { return *m_notice; }
    const FrameDrawStats& LastDrawStats() const { return m_drawStats; }

private:
    ClientCore() = default;

    // Declared in the order of building; the scene goes before the services it uses, and everything before the
    // window's context, which the front end closes after the core.
    BoardRenderer m_board;
    InterfaceRenderer m_interface;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<GameHost> m_host;
    std::unique_ptr<SavingNotice> m_notice;
    std::unique_ptr<InputBridge> m_input;
    EdgeLayout m_edges;
    std::unique_ptr<TrayPlacement> m_tray;
    std::unique_ptr<CameraFraming> m_framing;
    GameFeel m_feel;
    FrameDrawStats m_drawStats;
    PictureWatch m_picture;
    bool m_needsDraw = true;
    long m_framesDrawn = 0;
};

} // namespace tessera::app
