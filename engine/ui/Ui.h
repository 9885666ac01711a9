#pragma once

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Render.h"

#include <functional>
#include <string>
#include <vector>

namespace tessera
{

class Scene;

// The portrait canvas that the interface and the board's framing are laid out on, in reference units.
inline constexpr Vec2 kReferenceCanvas{1080, 1920};

// Pixels per reference unit on a width x height screen: the reference canvas fitted whole into the screen.
float ReferenceScale(float screenWidth, float screenHeight);

// The root of an interface: maps reference units (a portrait 1080 x 1920 canvas, origin at the centre) to
// screen pixels, so a UI node's world position is in pixels and its local position in its parent's units.
class Canvas final : public Component
{
public:
    Vec2 referenceSize = kReferenceCanvas;
    int sortOrder = 0;
    // A world-anchored canvas (a lock button over its cell) sits on the screen point of its parent node.
    bool anchorToParent = false;
    // Origin at the screen's bottom-left corner, so children placed at a world position sit on that pixel.
    bool originAtCorner = false;

    void Layout(int screenWidth, int screenHeight);
    float ScaleFactor() const;
};

// Anything with a rectangle on a canvas. The node's position is the rectangle's pivot: its centre unless told.
class UiElement : public Component
{
public:
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f}; // from the bottom-left corner (0, 0) to the top-right (1, 1)
    bool raycastTarget = false;

    struct Rect
    {
        float x0 = 0;
        float y0 = 0;
        float x1 = 0;
        float y1 = 0;
        bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    };
    Rect ScreenRect() const;
};

enum class TextAlign
{
    Left,
    Center,
    Right,
};

class Text final : public UiElement
{
public:
    std::string text;
    float fontSize = 48;
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

enum class ImageShape
{
    RoundedRect,
    Circle,
    Sprite,
};

class Image final : public UiElement
{
public:
    Image() { raycastTarget = true; }

    SpriteRef sprite;
    Color color{1, 1, 1, 1};
    MaterialRef material;
    ImageShape shape = ImageShape::RoundedRect;
    float cornerRadius = 24;
    Color borderColor{0, 0, 0, 0};
    float borderWidth = 0;
    Color gradientTop{0, 0, 0, 0}; // alpha 0: no gradient
};

// Anything that takes clicks: pressed on press, clicked on release over the same control.
class Selectable : public UiElement
{
public:
    Selectable() { raycastTarget = true; }
    bool interactable = true;
    bool IsPressed() const { return m_pressed; }

    virtual void OnPress() {}
    virtual void OnClick() {}
    virtual void OnDrag(Vec2 /*delta*/) {}

private:
    friend class UiSystem;
    bool m_pressed = false;
};

class Button final : public Selectable
{
public:
    void AddListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { m_listeners.clear(); }
    void OnClick() override;
    // What a player's click does; tests and the bot use it through the pointer too.
    void Click() { OnClick(); }

private:
    std::vector<std::function<void()>> m_listeners;
};

class Toggle final : public Selectable
{
public:
    bool isOn = true;
    void AddListener(std::function<void(bool)> listener) { m_listeners.push_back(std::move(listener)); }
    void SetIsOn(bool on); // notifies listeners when the value changes
    void SetIsOnWithoutNotify(bool on) { isOn = on; }
    void OnClick() override { SetIsOn(!isOn); }

private:
    std::vector<std::function<void(bool)>> m_listeners;
};

// A display-only bar: its value between min and max is drawn as the fill.
class Slider final : public UiElement
{
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    Color fillColor{0.3f, 0.8f, 0.4f, 1};
    Color backColor{0, 0, 0, 0.3f};
    float NormalizedValue() const;
};

// A vertical scroll view: the viewport is this element's rectangle; the content node moves up and down.
class ScrollView final : public Selectable
{
public:
    Node* content = nullptr;
    float contentHeight = 0;
    // 1 at the top, 0 at the bottom.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float ScrollOffset() const { return m_offset; }
    void SetScrollOffset(float offset);
    // A content that shrank may leave the view scrolled past its end: the offset is pulled back (and heard).
    void SetContentHeight(float height);
    void AddListener(std::function<void(Vec2)> listener) { m_listeners.push_back(std::move(listener)); }
    void OnDrag(Vec2 delta) override;
    void OnScrollWheel(float amount);

private:
    void Apply();
    std::vector<std::function<void(Vec2)>> m_listeners;
    float m_offset = 0; // reference units scrolled down from the top
};

// Routes pointer events to the topmost control under the pointer, before the world sees them.
class UiSystem
{
public:
    explicit UiSystem(Scene& scene) : m_scene(scene) {}

    void Layout();
    // True when the event belongs to the interface (a press over a blocking element and what follows it).
    bool Handle(const InputEvent& event);
    UiElement* TopmostAt(Vec2 screen) const;
    // Whether the latest press landed on the interface, which then took it from the world.
    bool PressTaken() const { return m_pressTaken; }
    // Every canvas element in drawing order (parents before children, siblings in order, canvases by sort order).
    std::vector<UiElement*> DrawOrder() const;

private:
    Scene& m_scene;
    Ref<Selectable> m_pressed;
    Vec2 m_lastPointer;
    bool m_capturing = false;
    bool m_pressTaken = false;
};

} // namespace tessera
