/*
 * Builds the game with its drawing, then carries one frame from requests to picture. FitTo must
 * precede Step so that the step sees the current screen size, and Step decides through the picture
 * watch, waiting input and redraw requests whether Draw is due. Draw then tells the watch that the
 * picture is up to date.
 */
#include "app/ClientCore.h"

#include "Scripts/SceneContract.h"
#include "app/gfx/Gl.h"
#include "engine/Camera.h"
#include "engine/net/HttpClient.h"

namespace tessera::app
{

std::unique_ptr<ClientCore> ClientCore::Create(const Setup& setup, GameServices services, const GameData& data,
                                               std::string& error)
{
    // The constructor is private, which rules out make_unique. A failure below destroys this
    // half-built core on return.
    std::unique_ptr<ClientCore> core(new ClientCore());
    if (!core->m_board.Init(error) || !core->m_interface.Init(InterfaceFonts::InFolder(setup.fontFolder), error))
    {
        return nullptr;
    }
    core->m_board.SetTrayPlaces(data.trayPlaces);
    core->m_tray =
        std::make_unique<TrayPlacement>(FramedContent{data.cells, data.trayPlaces, board::kCellCircumradius});
    core->m_framing = std::make_unique<CameraFraming>(core->m_tray->Content());
    core->m_http = std::make_unique<HttpClient>();
    // The services borrow the client as a raw pointer, which has to be set before they are moved
    // into the host; the core keeps ownership.
    services.http = core->m_http.get();
    core->m_host = std::make_unique<GameHost>(std::move(services), setup.seed, data);
    core->m_feel.Listen(core->m_host->PlayEvents());
    core->m_notice = std::make_unique<SavingNotice>(core->GetScene(), setup.savingAdvice);
    core->m_input = std::make_unique<InputBridge>(setup.window, core->GetScene());
    return core;
}

// Defined here, where HttpClient is a complete type, as its unique_ptr needs for deletion.
ClientCore::~ClientCore() = default;

bool ClientCore::HandleRequests()
{
    for (PlayKey key : m_input->TakePlayKeys())
    {
        m_host->Controls().PressPlayKey(key);
    }
    return m_input->TakeFullscreenRequest();
}

void ClientCore::FitTo(int width, int height)
{
    Scene& scene = GetScene();
    scene.SetScreenSize(width, height);
    m_edges.Apply(scene, width, height);
    // A tray that moved changes what the camera must show, so the framing is rebuilt before it is
    // applied below.
    if (m_tray->Apply(scene, width, height))
    {
        m_framing = std::make_unique<CameraFraming>(m_tray->Content(), m_tray->Goal(width, height));
        m_board.SetTrayPlaces(m_tray->Places());
    }
    if (Camera* camera = scene.MainCamera())
    {
        m_framing->Apply(*camera, width, height);
    }
}

void ClientCore::Step(float seconds)
{
    Scene& scene = GetScene();
    m_host->Controls().BeforeFrame();
    const bool input = scene.GetInput().HasEvents();
    scene.Step(seconds);
    m_feel.SetReducedMotion(m_host->Controls().ReducedMotion());
    m_feel.Observe(scene, seconds);
    m_notice->Update(seconds);
    m_host->Audio().Update();
    // Called outside the || chain, which would skip it whenever an earlier operand is true.
    const bool redraw = m_input->TakeRedrawRequest();
    m_needsDraw = m_picture.Changed(scene, m_feel, m_host->Controls().HighlightMaterial()) || input || redraw;
}

void ClientCore::Draw()
{
    Scene& scene = GetScene();
    Camera* camera = scene.MainCamera();
    Color clear = camera != nullptr ? camera->backgroundColor : Color{0, 0, 0, 1};
    // glClear leaves the depth buffer untouched while depth writes are masked off.
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    m_board.Draw(scene, m_host->Controls().HighlightMaterial());
    m_interface.Draw(scene, &m_feel);
    m_drawStats = {m_board.Stats().drawCalls, m_interface.Stats().drawCalls, m_board.Stats().prisms};
    m_picture.Drawn();
    ++m_framesDrawn;
}

} // namespace tessera::app
