/*
 * Turns GLFW's window callbacks into scene input and into requests that the bridge's owner picks
 * up. GLFW calls plain functions, so each static handler finds its bridge through the window's
 * user pointer. Pointer and wheel events go straight to the scene's input, scaled to its pixels;
 * play keys, the full screen request and redraws wait in members until a Take call collects and
 * clears them. A window has one user pointer, so it can serve one bridge at a time.
 */
#include "app/InputBridge.h"

#include "engine/Scene.h"

#include <GLFW/glfw3.h>
#include <optional>
#include <utility>

namespace tessera::app
{

InputBridge::InputBridge(GLFWwindow* window, Scene& scene) : m_window(window), m_scene(scene)
{
    // GLFW reports the cursor only when it moves, so its place is asked for here; otherwise a
    // click before any movement would count as one at 0, 0.
    glfwGetCursorPos(window, &m_cursorX, &m_cursorY);
    glfwSetWindowUserPointer(window, this);
    glfwSetCursorPosCallback(window, &InputBridge::OnCursorPos);
    glfwSetCursorEnterCallback(window, &InputBridge::OnCursorEnter);
    glfwSetMouseButtonCallback(window, &InputBridge::OnMouseButton);
    glfwSetScrollCallback(window, &InputBridge::OnScroll);
    glfwSetKeyCallback(window, &InputBridge::OnKey);
    glfwSetWindowRefreshCallback(window, &InputBridge::OnRefresh);
}

InputBridge::~InputBridge()
{
    // Undoes all that the constructor installed, since the window outlives the bridge and would
    // otherwise keep a pointer to a destroyed object.
    glfwSetCursorPosCallback(m_window, nullptr);
    glfwSetCursorEnterCallback(m_window, nullptr);
    glfwSetMouseButtonCallback(m_window, nullptr);
    glfwSetScrollCallback(m_window, nullptr);
    glfwSetKeyCallback(m_window, nullptr);
    glfwSetWindowRefreshCallback(m_window, nullptr);
    glfwSetWindowUserPointer(m_window, nullptr);
}

std::vector<PlayKey> InputBridge::TakePlayKeys()
{
    return std::exchange(m_playKeys, {});
}

bool InputBridge::TakeFullscreenRequest()
{
    return std::exchange(m_fullscreenRequested, false);
}

bool InputBridge::TakeRedrawRequest()
{
    return std::exchange(m_redrawRequested, false);
}

void InputBridge::OnRefresh(GLFWwindow* window)
{
    if (InputBridge* bridge = From(window))
    {
        bridge->m_redrawRequested = true;
    }
}

Vec2 InputBridge::ToScenePixels(double x, double y) const
{
    int windowWidth = 0;
    int windowHeight = 0;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    glfwGetWindowSize(m_window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(m_window, &framebufferWidth, &framebufferHeight);
    // On a high-density screen the framebuffer has more pixels than the window has screen coordinates.
    double scaleX = windowWidth > 0 ? static_cast<double>(framebufferWidth) / windowWidth : 1.0;
    // A window size of zero gives a scale of 1 instead of a division by zero.
    double scaleY = windowHeight > 0 ? static_cast<double>(framebufferHeight) / windowHeight : 1.0;
    // GLFW measures y down from the top and the scene up from the bottom, so y is flipped before
    // it is scaled. In an 800 x 600 window with a 1600 x 1200 framebuffer, (100, 50) becomes (200,
    // 1100).
    return {static_cast<float>(x * scaleX), static_cast<float>((windowHeight - y) * scaleY)};
}

InputBridge* InputBridge::From(GLFWwindow* window)
{
    return static_cast<InputBridge*>(glfwGetWindowUserPointer(window));
}

void InputBridge::OnCursorPos(GLFWwindow* window, double x, double y)
{
    InputBridge* bridge = From(window);
    if (bridge == nullptr)
    {
        return;
    }
    // Kept up to date even while the pointer is off, because click and scroll callbacks carry no
    // position and use this one once it is on again.
    bridge->m_cursorX = x;
    bridge->m_cursorY = y;
    if (bridge->m_pointerEnabled)
    {
        bridge->m_scene.GetInput().PointerMove(bridge->ToScenePixels(x, y));
    }
}

void InputBridge::OnCursorEnter(GLFWwindow* window, int entered)
{
    InputBridge* bridge = From(window);
    if (bridge != nullptr && entered == GLFW_TRUE)
    {
        // The cursor may come back far from where it left, so the stored place is renewed; the
        // scene is not told of a move here.
        glfwGetCursorPos(window, &bridge->m_cursorX, &bridge->m_cursorY);
    }
}

void InputBridge::OnMouseButton(GLFWwindow* window, int button, int action, int /*mods*/)
{
    InputBridge* bridge = From(window);
    if (bridge == nullptr || !bridge->m_pointerEnabled || button != GLFW_MOUSE_BUTTON_LEFT)
    {
        return;
    }
    Vec2 at = bridge->ToScenePixels(bridge->m_cursorX, bridge->m_cursorY);
    if (action == GLFW_PRESS)
    {
        bridge->m_scene.GetInput().PointerDown(at);
    }
    else if (action == GLFW_RELEASE)
    {
        bridge->m_scene.GetInput().PointerUp(at);
    }
}

void InputBridge::OnScroll(GLFWwindow* window, double /*xOffset*/, double yOffset)
{
    InputBridge* bridge = From(window);
    if (bridge == nullptr || !bridge->m_pointerEnabled)
    {
        return;
    }
    InputEvent event;
    event.type = InputEvent::Type::Scroll;
    event.position = bridge->ToScenePixels(bridge->m_cursorX, bridge->m_cursorY);
    event.scroll = static_cast<float>(yOffset);
    bridge->m_scene.GetInput().Queue(event);
}

namespace
{

// The keys of play; the arrows and Tab also repeat while held.
std::optional<PlayKey> PlayKeyOf(int key, int action, int mods)
{
    // Slots, confirm and cancel test for a press alone, so holding Enter confirms once; a release
    // gives no play key at all.
    bool repeatable = action == GLFW_PRESS || action == GLFW_REPEAT;
    switch (key)
    {
    case GLFW_KEY_1:
    case GLFW_KEY_KP_1:
        return action == GLFW_PRESS ? std::optional(PlayKey::Slot1) : std::nullopt;
    case GLFW_KEY_2:
    case GLFW_KEY_KP_2:
        return action == GLFW_PRESS ? std::optional(PlayKey::Slot2) : std::nullopt;
    case GLFW_KEY_3:
    case GLFW_KEY_KP_3:
        return action == GLFW_PRESS ? std::optional(PlayKey::Slot3) : std::nullopt;
    case GLFW_KEY_TAB:
        if (!repeatable)
        {
            return std::nullopt;
        }
        return (mods & GLFW_MOD_SHIFT) != 0 ? PlayKey::Previous : PlayKey::Next;
    case GLFW_KEY_LEFT:
        return repeatable ? std::optional(PlayKey::Left) : std::nullopt;
    case GLFW_KEY_RIGHT:
        return repeatable ? std::optional(PlayKey::Right) : std::nullopt;
    case GLFW_KEY_UP:
        return repeatable ? std::optional(PlayKey::Up) : std::nullopt;
    case GLFW_KEY_DOWN:
        return repeatable ? std::optional(PlayKey::Down) : std::nullopt;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
    case GLFW_KEY_SPACE:
        return action == GLFW_PRESS ? std::optional(PlayKey::Confirm) : std::nullopt;
    case GLFW_KEY_ESCAPE:
        return action == GLFW_PRESS ? std::optional(PlayKey::Cancel) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

void InputBridge::OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int mods)
{
    InputBridge* bridge = From(window);
    if (bridge == nullptr)
    {
        return;
    }
    // Escape, Space and Enter go two ways, to the play list here and to the scene's input below,
    // while keypad Enter reaches only the list.
    if (std::optional<PlayKey> play = PlayKeyOf(key, action, mods))
    {
        bridge->m_playKeys.push_back(*play);
    }
    // Repeats count for the play list alone; the scene hears presses and gets no key release from
    // here.
    if (action != GLFW_PRESS)
    {
        return;
    }
    Input& input = bridge->m_scene.GetInput();
    switch (key)
    {
    case GLFW_KEY_ESCAPE:
        input.KeyDown(Key::Escape);
        break;
    case GLFW_KEY_F11:
        input.KeyDown(Key::F11);
        bridge->m_fullscreenRequested = true;
        break;
    case GLFW_KEY_SPACE:
        input.KeyDown(Key::Space);
        break;
    case GLFW_KEY_ENTER:
        input.KeyDown(Key::Enter);
        break;
    default:
        break;
    }
}

} // namespace tessera::app
