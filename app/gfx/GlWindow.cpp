/*
 * Opens a GLFW window with an OpenGL ES 3.0 context, trying the same settings with one context
 * creation API and then another, and leaves the context current for the GL calls that follow.
 */
#include "app/gfx/GlWindow.h"

#include <GLFW/glfw3.h>

namespace tessera::gfx
{

namespace
{

GLFWwindow* TryCreate(const WindowOptions& options, int creationApi)
{
    // Hints persist between window creations, so each attempt starts from the defaults.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, creationApi);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, options.samples);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, options.scaleToMonitor ? GLFW_TRUE : GLFW_FALSE);
    // Both names are needed; with just one given, neither hint is set.
    if (options.className != nullptr && options.instanceName != nullptr)
    {
        glfwWindowHintString(GLFW_X11_CLASS_NAME, options.className);
        glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.instanceName);
    }
    return glfwCreateWindow(options.width, options.height, options.title, nullptr, nullptr);
}

} // namespace

GLFWwindow* CreateEsWindow(const WindowOptions& options, std::string& error)
{
    GLFWwindow* window = TryCreate(options, GLFW_NATIVE_CONTEXT_API);
    if (window == nullptr)
    {
        window = TryCreate(options, GLFW_EGL_CONTEXT_API);
    }
    if (window == nullptr)
    {
        const char* description = nullptr;
        // Reports the latest error, so after two failed attempts the text normally describes the
        // EGL one. The description stays null if GLFW recorded none.
        glfwGetError(&description);
        error = std::string("cannot create an OpenGL ES 3.0 window: ") +
                (description != nullptr ? description : "unknown GLFW error");
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    return window;
}

} // namespace tessera::gfx
