#pragma once

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"

#include <functional>
#include <string>

namespace tessera
{

class Button;
class Image;
class Node;
class Scene;
class Text;
class Toggle;

// The interface's palette.
namespace palette
{
inline constexpr Color kPanel{0.13f, 0.15f, 0.22f, 0.96f};
inline constexpr Color kPanelLight{0.97f, 0.96f, 0.93f, 1};
inline constexpr Color kAccent{0.99f, 0.76f, 0.20f, 1};
inline constexpr Color kGreen{0.27f, 0.74f, 0.45f, 1};
inline constexpr Color kBlue{0.25f, 0.55f, 0.92f, 1};
inline constexpr Color kRed{0.90f, 0.33f, 0.30f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kInk{0.16f, 0.18f, 0.25f, 1};
inline constexpr Color kShade{0, 0, 0, 0.55f};
} // namespace palette

SpriteRef Icon(IconId icon);

template <typename T> Ref<T> Bind(T& component)
{
    return Ref<T>(component);
}

// Small helpers that lay the interface out in reference units (1080 x 1920, origin at the centre).
struct UiKit
{
    Scene& scene;

    Node& Group(Node* parent, const std::string& name, Vec2 position = {});
    Image& Panel(Node* parent, const std::string& name, Vec2 position, Vec2 size, Color color, float radius = 36);
    Image& IconImage(Node* parent, const std::string& name, Vec2 position, float size, IconId icon,
                     Color color = palette::kWhite);
    Text& Label(Node* parent, const std::string& name, Vec2 position, const std::string& text, float fontSize,
                Color color = palette::kWhite, bool bold = false, Vec2 size = {800, 100});
    Button& MakeButton(Node* parent, const std::string& name, Vec2 position, Vec2 size, Color color,
                       const std::string& caption, std::function<void()> onClick);
    Toggle& MakeSwitch(Node* parent, const std::string& name, Vec2 position, const std::string& caption,
                       std::function<void()> onPress);
    // A full-screen shade holding a card with a title; starts hidden. The card is the child childNames::kCard.
    Node& ModalPanel(Node* parent, const std::string& name, const std::string& title, float cardHeight);
};

} // namespace tessera
