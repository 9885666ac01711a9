#pragma once

// Window + OpenGL ES 3.0 context creation shared by the client and the pixel tests, so both run with the same
// context flavour (and the same multisampling) as the browser build will.

#include <string>

struct GLFWwindow;

namespace tessera::gfx
{

struct WindowOptions
{
    int width = 720;
    int height = 1280;
    const char* title = "Tessera";
    bool visible = true;
    int samples = 4; // multisampling smooths the hex silhouettes; 0 turns it off
    // Grows the window with the monitor's content scale (a high-density screen), as the desktop client wants.
    bool scaleToMonitor = false;
    // The window's class and instance names on X11 (WM_CLASS), which a desktop matches to the menu entry.
    const char* className = nullptr;
    const char* instanceName = nullptr;
};

// Requires glfwInit() to have succeeded. Asks for ES 3.0 through the native context API and falls back to EGL;
// the context is made current. Returns nullptr and fills `error` when no context can be had.
GLFWwindow* CreateEsWindow(const WindowOptions& options, std::string& error);

} // namespace tessera::gfx
