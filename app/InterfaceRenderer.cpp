/*
 * Turns the scene's interface elements into calls on one 2D canvas, in the order the scene hands
 * them out. For each element, the nearest control at or above it yields a Look, the enabled scroll
 * views above it yield a clip, and its concrete type picks the drawing routine, which tints the
 * element's colours through that Look. Init must have succeeded before Draw, which dereferences
 * the fonts without checking them. Textures uploaded for pictures stay cached between frames and
 * are dropped once their source is gone.
 */
#include "app/InterfaceRenderer.h"

#include "Scripts/SceneContract.h"
#include "app/Colours.h"
#include "app/GameFeel.h"
#include "app/StackCounts.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <unordered_map>

namespace tessera::app
{

namespace
{

using gfx::Icon;

constexpr Color kShadowColour{0.02f, 0.03f, 0.08f, 0.35f};
// Buttons up to this height (reference units) look like keys; a full-screen tap area does not.
constexpr float kKeyHeight = 400;
// The track of a switch is drawn around its knob's travel, switchKnob::kOffX to kOnX, so the knob sits at its ends.
constexpr float kSwitchKnobSize = 92;
// Gap between the knob and the edge of the track, on all sides.
constexpr float kSwitchPadding = 9;
constexpr Color kSwitchOnColour{0.27f, 0.74f, 0.45f, 1};

// The pointer leads into a static table and stays valid between calls. Null means the id has no
// icon, and DrawSprite then draws none.
const Icon* IconOf(IconId id)
{
    static const std::unordered_map<IconId, Icon> icons = {
        {icons::kLock, Icon::Lock},
        {icons::kVideo, Icon::VideoBadge},
        {icons::kShare, Icon::ShareBadge},
        {icons::kCoin, Icon::Coin},
        {icons::kGuideHand, Icon::GuideHand},
        {icons::kRemove, Icon::ItemRemove},
        {icons::kExchange, Icon::ItemExchange},
        {icons::kRespawn, Icon::ItemRespawn},
        {icons::kGear, Icon::Gear},
        {icons::kClose, Icon::Close},
        {icons::kStar, Icon::Star},
        {icons::kTrophy, Icon::Trophy},
        {icons::kPlay, Icon::Play},
    };
    auto it = icons.find(id);
    return it == icons.end() ? nullptr : &it->second;
}

// The colour of an icon's inner details (keyhole, coin rim, play mark); transparent cuts them out.
Color DetailFor(Icon icon, Color colour)
{
    switch (icon)
    {
    case Icon::VideoBadge:
    case Icon::ShareBadge:
        // The detail keeps the icon's own alpha, so both fade together.
        return {1, 1, 1, colour.a};
    case Icon::Coin:
    case Icon::Star:
    case Icon::Trophy:
        return Shade(colour, -0.3f);
    case Icon::Lock:
        return Shade(colour, -0.6f);
    case Icon::GuideHand:
        return Shade(colour, -0.35f);
    default:
        return {0, 0, 0, 0};
    }
}

gfx::Rect ToRect(const UiElement::Rect& r)
{
    return {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
}

UiElement::Rect Intersect(const UiElement::Rect& a, const UiElement::Rect& b)
{
    // The larger of the low edges and the smaller of the high ones: 0 to 100 with 60 to 200 gives
    // 60 to 100. Inputs that do not meet come out with x1 below x0.
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The scroll views an element sits inside clip it to their viewports.
std::optional<UiElement::Rect> ClipOf(const Node& node)
{
    // Stays empty when no scroll view lies above, which is different from an empty rectangle: the
    // caller then pushes no clip at all. The walk starts at the parent, so a scroll view's own
    // node is not clipped by itself.
    std::optional<UiElement::Rect> clip;
    for (const Node* n = node.Parent(); n != nullptr; n = n->Parent())
    {
        if (const auto* view = n->GetComponent<ScrollView>(); view != nullptr && view->Enabled())
        {
            clip = clip ? Intersect(*clip, view->ScreenRect()) : view->ScreenRect();
        }
        // Tested after the scroll view, so one on the canvas's own node still clips; nothing above
        // the canvas does.
        if (n->GetComponent<Canvas>() != nullptr)
        {
            break;
        }
    }
    return clip;
}

// Finds the nearest control, starting with the node itself and going no higher than its canvas.
// The owner is written only when a control is found, so the caller must initialise it.
const Selectable* ControlOf(const Node& node, const Node*& owner)
{
    for (const Node* n = &node; n != nullptr; n = n->Parent())
    {
        if (const auto* control = n->GetComponent<Selectable>())
        {
            owner = n;
            return control;
        }
        if (n->GetComponent<Canvas>() != nullptr)
        {
            break;
        }
    }
    return nullptr;
}

float Luminance(Color c)
{
    // The weights add up to 1: white gives 1, and a grey gives its own component value.
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

} // namespace

Color InterfaceRenderer::Look::Apply(Color colour) const
{
    // Disabled wins over pressed. Its alpha is scaled, not set, so a transparent colour stays
    // transparent and an opaque one ends at 0.75.
    if (disabled)
    {
        return WithAlpha(Shade(Desaturate(colour, 0.85f), -0.1f), colour.a * 0.75f);
    }
    return pressed ? Shade(colour, -0.18f) : colour;
}

bool InterfaceRenderer::Init(const InterfaceFonts& fonts, std::string& error)
{
    if (!m_canvas.Init(error))
    {
        return false;
    }
    m_regular = gfx::Font::Load(fonts.regular, error);
    if (!m_regular)
    {
        return false;
    }
    m_bold = gfx::Font::Load(fonts.bold, error);
    // On failure the regular font may already be loaded; the result is still false, because Draw
    // needs the bold one in every frame.
    return m_bold.has_value();
}

void InterfaceRenderer::Draw(Scene& scene, const GameFeel* feel)
{
    m_canvas.Begin(static_cast<float>(scene.ScreenWidth()), static_cast<float>(scene.ScreenHeight()));
    // The stacks' counts belong to the board: every panel and button lies over them.
    StackCounts::Draw(scene, m_canvas, *m_bold);
    for (UiElement* element : scene.Ui().DrawOrder())
    {
        DrawElement(*element);
    }
    if (feel != nullptr)
    {
        feel->Draw(m_canvas, *m_bold);
    }
    m_canvas.End();
    // Runs after End, so no texture leaves the cache while the open batch may still refer to it.
    ForgetReleasedTextures();
}

void InterfaceRenderer::DrawElement(UiElement& element)
{
    const Node& node = element.GetNode();
    Look look;
    const Node* owner = nullptr;
    // A scroll view is a control too, but its state must not tint its contents, so they keep the
    // default look. The search has stopped at it by then: a control further up has no effect
    // either.
    if (const Selectable* control = ControlOf(node, owner); control && !dynamic_cast<const ScrollView*>(control))
    {
        look.disabled = !control->interactable || !control->Enabled();
        look.pressed = control->IsPressed() && !look.disabled;
        // Only an image on the button's own node is its face. A label or icon below it takes the
        // pressed and disabled tint but gets no lip.
        look.button = owner == &node && dynamic_cast<const Button*>(control) != nullptr;
    }
    std::optional<UiElement::Rect> clip = ClipOf(node);
    // Push and pop hang on the same condition, so a return added between them would leave the clip
    // in force for later elements.
    if (clip)
    {
        m_canvas.PushClip(ToRect(*clip));
    }
    if (const auto* image = dynamic_cast<const Image*>(&element))
    {
        DrawImage(*image, look);
    }
    else if (const auto* text = dynamic_cast<const Text*>(&element))
    {
        DrawText(*text, look);
    }
    else if (const auto* slider = dynamic_cast<const Slider*>(&element))
    {
        DrawSlider(*slider, look);
    }
    if (clip)
    {
        m_canvas.PopClip();
    }
}

void InterfaceRenderer::DrawImage(const Image& image, const Look& look)
{
    // All three must be absent, since a transparent fill can still carry a gradient or a border.
    // This comes before the switch and progress checks, so an image that fails here shows neither
    // a track nor a ring.
    if (image.color.a <= 0 && image.gradientTop.a <= 0 && image.borderWidth <= 0)
    {
        return;
    }
    // A switch's track takes the place of the image's own shape and rectangle.
    if (const auto* toggle = image.GetNode().GetComponent<Toggle>())
    {
        DrawSwitchTrack(image, look, toggle->isOn);
        return;
    }
    gfx::Rect rect = ToRect(image.ScreenRect());
    float scale = image.GetNode().LossyScale().x;
    switch (image.shape)
    {
    case ImageShape::RoundedRect:
        DrawPanel(image, look, rect, scale);
        break;
    case ImageShape::Circle:
    {
        Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
        float radius = std::min(rect.w, rect.h) / 2;
        m_canvas.FillCircle(centre, radius, look.Apply(image.color));
        if (image.borderWidth > 0)
        {
            float width = image.borderWidth * scale;
            // The radius is that of the middle of the band: a circle of 50 with a border of 10
            // gives 45, so the band covers 40 to 50 and stays inside the circle.
            m_canvas.DrawRing(centre, radius - width / 2, width, look.Apply(image.borderColor));
        }
        break;
    }
    case ImageShape::Sprite:
        DrawSprite(image, look, rect, scale);
        break;
    }
}

void InterfaceRenderer::DrawPanel(const Image& image, const Look& look, gfx::Rect rect, float scale)
{
    Color colour = look.Apply(image.color);
    gfx::BoxStyle style;
    style.radius = image.cornerRadius * scale;
    style.bottom = colour;
    // A gradient top with zero alpha means a plain fill.
    style.top = image.gradientTop.a > 0 ? look.Apply(image.gradientTop) : colour;
    style.borderWidth = image.borderWidth * scale;
    style.border = look.Apply(image.borderColor);
    // Judged on the image's own colour, not the tinted one: a disabled button drops to 0.75 alpha
    // and would otherwise lose its lip.
    bool opaque = image.color.a > 0.9f;
    if (look.button && opaque && image.size.y <= kKeyHeight)
    {
        // Buttons stand on a darker lip and sink onto it while pressed, like a key.
        float lip = std::min(rect.h * 0.08f, 12 * scale);
        // The same box, lowered by the lip, shows only as a strip under the face. At scale 1, a
        // face 100 high gets a lip of 8 and one 200 high is capped at 12. Pressing lowers the face
        // by 0.7 of that, 5.6 of 8, while the lip stays where it is.
        m_canvas.FillRect({rect.x, rect.y - lip, rect.w, rect.h}, Shade(colour, -0.32f), style.radius);
        if (look.pressed)
        {
            rect.y -= lip * 0.7f;
        }
        if (image.gradientTop.a <= 0)
        {
            style.top = Shade(colour, 0.14f);
        }
    }
    else if (opaque && rect.w > 180 * scale && rect.h > 180 * scale)
    {
        // Cards float over the board on a soft shadow.
        m_canvas.DrawShadow({rect.x, rect.y - 14 * scale, rect.w, rect.h}, style.radius, 36 * scale, kShadowColour);
    }
    m_canvas.DrawBox(rect, style);
}

void InterfaceRenderer::DrawSprite(const Image& image, const Look& look, gfx::Rect rect, float scale)
{
    Color colour = look.Apply(image.color);
    Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    // A texture takes precedence over an icon. If its upload is not valid nothing is drawn in its
    // place, not even the sprite's icon.
    if (image.sprite && image.sprite->texture)
    {
        if (const gfx::GlTexture* texture = TextureFor(image.sprite->texture))
        {
            m_canvas.DrawImage(*texture, rect, colour, image.cornerRadius * scale);
        }
    }
    else if (const Icon* icon = image.sprite ? IconOf(image.sprite->icon) : nullptr)
    {
        m_canvas.DrawIcon(*icon, centre, std::min(rect.w, rect.h), colour, look.Apply(DetailFor(*icon, colour)));
    }
    // A lock being opened shows how far along it is as a ring around it.
    float progress = image.material ? image.material->GetFloat(materialFloats::kProgress) : 0.0f;
    if (progress > 0)
    {
        float radius = std::min(rect.w, rect.h) * 0.56f;
        m_canvas.DrawRing(centre, radius, 10 * scale, {0, 0, 0, 0.35f});
        // The dark full ring beneath shows the part still to go. For a side of 100 the radius is
        // 56, just outside the half side of 50. Progress above 1 is drawn as a full ring.
        m_canvas.DrawRing(centre, radius, 10 * scale, {0.99f, 0.76f, 0.20f, 1}, std::min(progress, 1.0f));
    }
}

void InterfaceRenderer::DrawSwitchTrack(const Image& image, const Look& look, bool isOn)
{
    const Node& node = image.GetNode();
    Vec3 centre = node.WorldPosition();
    float scale = node.LossyScale().x;
    // With a knob of 92 and padding of 9, half is 55 and the height 110. The rounded ends then
    // have radius 55 and are centred exactly on the knob's two stops.
    float half = kSwitchKnobSize / 2 + kSwitchPadding;
    float left = centre.x + (switchKnob::kOffX - half) * scale;
    float right = centre.x + (switchKnob::kOnX + half) * scale;
    float height = (kSwitchKnobSize + 2 * kSwitchPadding) * scale;
    gfx::Rect track{left, centre.y - height / 2, right - left, height};
    Color colour = look.Apply(isOn ? kSwitchOnColour : image.color);
    m_canvas.DrawBox(track, gfx::BoxStyle::Gradient(Shade(colour, -0.1f), colour, height / 2));
}

void InterfaceRenderer::DrawText(const Text& text, const Look& look)
{
    if (text.text.empty() || text.color.a <= 0)
    {
        return;
    }
    const gfx::Font& font = text.bold ? *m_bold : *m_regular;
    UiElement::Rect rect = text.ScreenRect();
    float px = text.fontSize * text.GetNode().LossyScale().y;
    // A label never spills out of its box: a long text is set smaller instead.
    float width = font.Measure(text.text, px).x;
    float room = rect.x1 - rect.x0;
    // Width is taken to grow in proportion to size: 300 wide at 30 pixels in a room of 200 is set
    // at 20. The second test avoids dividing by zero when the text measures nothing and the box is
    // inverted.
    if (width > room && width > 0)
    {
        px *= room / width;
    }
    gfx::Align align = text.align == TextAlign::Left    ? gfx::Align::Left
                       : text.align == TextAlign::Right ? gfx::Align::Right
                                                        : gfx::Align::Center;
    // The anchor must match the alignment: the box's left edge, right edge or middle.
    float x = align == gfx::Align::Left ? rect.x0 : align == gfx::Align::Right ? rect.x1 : (rect.x0 + rect.x1) / 2;
    Vec2 at{x, (rect.y0 + rect.y1) / 2};
    Color colour = look.Apply(text.color);
    // Uses the untinted colour, so pressing a button does not make its label's shadow come and go.
    if (Luminance(text.color) > 0.6f)
    {
        // Light text gets a soft drop shadow so it reads on bright buttons and on the board alike.
        float drop = std::max(1.0f, px * 0.05f);
        // Drawn first so that the text covers it. The offset is 2 pixels at size 40 and never
        // under 1, and the shadow fades with the text's alpha.
        font.Draw(m_canvas, text.text, {at.x, at.y - drop}, px, {0, 0, 0, 0.3f * colour.a}, align, gfx::VAlign::Middle);
    }
    font.Draw(m_canvas, text.text, at, px, colour, align, gfx::VAlign::Middle);
}

void InterfaceRenderer::DrawSlider(const Slider& slider, const Look& look)
{
    gfx::Rect rect = ToRect(slider.ScreenRect());
    float radius = rect.h / 2;
    m_canvas.DrawBox(rect, gfx::BoxStyle::Solid(look.Apply(slider.backColor), radius));
    float value = slider.NormalizedValue();
    // Must return here: the minimum width below would show a round dot for an empty bar.
    if (value <= 0)
    {
        return;
    }
    float inset = rect.h * 0.12f;
    float innerHeight = rect.h - 2 * inset;
    float innerWidth = rect.w - 2 * inset;
    // The fill is never narrower than it is high, or its round ends would not fit. A bar of 200 by
    // 20 has an inside of 195.2 by 15.2; at 0.05 the width of 9.76 is raised to 15.2.
    gfx::Rect fill{rect.x + inset, rect.y + inset, std::max(innerHeight, innerWidth * value), innerHeight};
    Color colour = look.Apply(slider.fillColor);
    m_canvas.DrawBox(fill, gfx::BoxStyle::Gradient(Shade(colour, 0.22f), Shade(colour, -0.08f), innerHeight / 2));
}

const gfx::GlTexture* InterfaceRenderer::TextureFor(const std::shared_ptr<Texture>& texture)
{
    // Creates an empty entry for an address not seen before; its source is expired, so the check
    // below uploads it.
    CachedTexture& cached = m_textures[texture.get()];
    // The address alone is not enough, as a new texture can be allocated where a released one was.
    // The weak pointer tells the two apart, and the version catches changed pixels.
    if (cached.source.lock() != texture || cached.version != texture->version)
    {
        cached.source = texture;
        cached.version = texture->version;
        cached.texture = gfx::GlTexture::FromRgba(texture->width, texture->height, texture->rgba);
    }
    // An upload that is not valid stays cached and is not tried again until the version changes.
    // The pointer survives later insertions into the map, but not the removal of its entry.
    return cached.texture.Valid() ? &cached.texture : nullptr;
}

void InterfaceRenderer::ForgetReleasedTextures()
{
    // The cache holds only weak pointers, so it never keeps a picture alive itself.
    std::erase_if(m_textures, [](const auto& entry) { return entry.second.source.expired(); });
}

} // namespace tessera::app
