/*
 * Builds the interface's node trees in code, from plain nodes up to buttons, switches and hidden
 * dialogs. Group creates the node that each of the other UiKit helpers starts from, and they add
 * components and child nodes to it. Positions are relative to the parent node, and sizes are
 * measured about the node's centre. Most helpers return the component rather than its node, so a
 * caller can adjust it further or reach the node through it.
 */
#include "scene/UiKit.h"

#include "Scripts/SceneContract.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <algorithm>

namespace tessera
{

using namespace palette;

SpriteRef Icon(IconId icon)
{
    // A new sprite on each call, so changing one image's sprite leaves other images of the same
    // icon alone.
    auto sprite = std::make_shared<Sprite>();
    sprite->icon = icon;
    return sprite;
}

Node& UiKit::Group(Node* parent, const std::string& name, Vec2 position)
{
    Node& node = scene.CreateNode(name, parent);
    node.SetLocalPosition({position.x, position.y, 0});
    return node;
}

Image& UiKit::Panel(Node* parent, const std::string& name, Vec2 position, Vec2 size, Color color, float radius)
{
    Node& node = Group(parent, name, position);
    auto& image = node.AddComponent<Image>();
    image.size = size;
    image.color = color;
    image.cornerRadius = radius;
    return image;
}

Image& UiKit::IconImage(Node* parent, const std::string& name, Vec2 position, float size, IconId icon, Color color)
{
    Image& image = Panel(parent, name, position, {size, size}, color, 0);
    image.shape = ImageShape::Sprite;
    image.sprite = Icon(icon);
    image.raycastTarget = false;
    return image;
}

Text& UiKit::Label(Node* parent, const std::string& name, Vec2 position, const std::string& text, float fontSize,
                   Color color, bool bold, Vec2 size)
{
    Node& node = Group(parent, name, position);
    auto& label = node.AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.bold = bold;
    label.size = size;
    return label;
}

Button& UiKit::MakeButton(Node* parent, const std::string& name, Vec2 position, Vec2 size, Color color,
                          const std::string& caption, std::function<void()> onClick)
{
    Node& node = Group(parent, name, position);
    auto& look = node.AddComponent<Image>();
    look.size = size;
    look.color = color;
    // The shorter side sets the rounding: a 400 x 130 button gets a radius of 50.
    look.cornerRadius = std::min(size.x, size.y) / 2.6f;
    auto& button = node.AddComponent<Button>();
    button.size = size;
    // An empty function is never registered, since calling one would throw.
    if (onClick)
    {
        button.AddListener(std::move(onClick));
    }
    if (!caption.empty())
    {
        Label(&node, "Caption", {0, 0}, caption, size.y * 0.42f, kWhite, true, size);
    }
    return button;
}

Toggle& UiKit::MakeSwitch(Node* parent, const std::string& name, Vec2 position, const std::string& caption,
                          std::function<void()> onPress)
{
    Node& row = Group(parent, name + "Row", position);
    Label(&row, "Caption", {-150, 0}, caption, 54, kInk, true, {420, 90}).align = TextAlign::Left;
    // Clear of the caption, with the card's margin on its right.
    Node& node = Group(&row, name, {320, 0});
    auto& track = node.AddComponent<Image>();
    track.size = {240, 110};
    track.color = {0.80f, 0.83f, 0.88f, 1};
    // Half the track's height, which makes its ends full semicircles.
    track.cornerRadius = 55;
    auto& toggle = node.AddComponent<Toggle>();
    toggle.size = track.size;
    // The new state is dropped, so onPress must find out for itself what to change. It is called
    // unchecked and must not be empty.
    toggle.AddListener([onPress](bool) { onPress(); });
    // The knob starts where a setting that is on has it; the game moves it when the setting changes.
    Node& knobHolder = Group(&node, childNames::kSwitchKnob, {switchKnob::kOnX, 0});
    Image& knob = knobHolder.AddComponent<Image>();
    knob.size = {92, 92};
    knob.shape = ImageShape::Circle;
    knob.color = kWhite;
    knob.raycastTarget = false;
    return toggle;
}

Node& UiKit::ModalPanel(Node* parent, const std::string& name, const std::string& title, float cardHeight)
{
    // Three times the reference canvas each way, so that windows of other proportions are covered
    // too.
    Image& shade = Panel(parent, name, {0, 0}, {1080 * 3, 1920 * 3}, kShade, 0);
    Image& card = Panel(&shade.GetNode(), childNames::kCard, {0, 0}, {860, cardHeight}, kPanelLight, 56);
    Label(&card.GetNode(), "Title", {0, cardHeight / 2 - 90}, title, 72, kInk, true);
    // Hiding the shade hides the card and title beneath it; activating the returned node shows all
    // three.
    shade.GetNode().SetActive(false);
    return shade.GetNode();
}

} // namespace tessera
