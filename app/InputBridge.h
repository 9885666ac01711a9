#pragma once

// Feeds the window's mouse, wheel and keys into the scene's input, in the scene's screen coordinates:
// framebuffer pixels with the origin at the bottom-left, so a high-density screen maps one to one.

#include "engine/Math.h"
#include "host/KeyboardPlay.h"

#include <vector>

struct GLFWwindow;

namespace tessera
{
class Scene;
}

namespace tessera::app
{

class InputBridge
{
public:
    // Installs the window's callbacks; the window and the scene must outlive the bridge.
    InputBridge(GLFWwindow* window, Scene& scene);
    ~InputBridge();
    InputBridge(const InputBridge&) = delete;
    InputBridge& operator=(const InputBridge&) = delete;

    // While a bot plays, the player's pointer is not passed on (keys still are).
    void SetPointerEnabled(bool enabled) { m_pointerEnabled = enabled; }

    // Requests gathered since the last call: the keys of play (Esc among them) and F11 (full screen).
    std::vector<PlayKey> TakePlayKeys();
    bool TakeFullscreenRequest();
    // The window system lost the window's picture (uncovered, restored) and wants it drawn again.
    bool TakeRedrawRequest();

    // A window position (screen coordinates from the top-left, as GLFW reports them) in scene pixels.
    Vec2 ToScenePixels(double x, double y) const;

private:
    static InputBridge* From(GLFWwindow* window);
    static void OnCursorPos(GLFWwindow* window, double x, double y);
    static void OnCursorEnter(GLFWwindow* window, int entered);
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnScroll(GLFWwindow* window, double xOffset, double yOffset);
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnRefresh(GLFWwindow* window);

    GLFWwindow* m_window;
    Scene& m_scene;
    double m_cursorX = 0;
    double m_cursorY = 0;
    bool m_pointerEnabled = true;
    std::vector<PlayKey> m_playKeys;
    bool m_fullscreenRequested = false;
    bool m_redrawRequested = false;
};

} // namespace tessera::app
