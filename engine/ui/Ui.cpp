/*
 * Places canvases on the screen, lists their elements in drawing order and routes pointer input to
 * them. Layout sets the scale and position of the canvas nodes, from which ScreenRect derives the
 * rectangles used for hit testing, so it has to run before input is handled after a resize.
 * Drawing and hit testing walk the same sorted canvases and node trees, which makes the last
 * element hit the one on top. A press is remembered between events, so moves and the release go to
 * the control that took it.
 */
#include "engine/ui/Ui.h"

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <algorithm>

namespace tessera
{

namespace
{

std::vector<Canvas*> SortedCanvases(const Scene& scene)
{
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : scene.Canvases())
    {
        if (!canvas->IsDestroyed() && canvas->GetNode().ActiveInHierarchy())
        {
            canvases.push_back(canvas);
        }
    }
    // Stable, so canvases with equal sortOrder keep the scene's order and drawing agrees with hit
    // testing on which is in front.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

UiElement::Rect Intersect(const UiElement::Rect& a, const UiElement::Rect& b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// A node's elements come before its children's, so children draw over their parent. An inactive
// node drops its whole subtree, a disabled element just itself.
void CollectDrawOrder(const Node& node, std::vector<UiElement*>& out)
{
    if (!node.ActiveSelf())
    {
        return;
    }
    for (UiElement* e : node.GetComponents<UiElement>())
    {
        if (e->Enabled())
        {
            out.push_back(e);
        }
    }
    for (const Node* child : node.Children())
    {
        CollectDrawOrder(*child, out);
    }
}

// Walks in drawing order and keeps the last hit, honouring the clip of scroll views.
void HitTest(const Node& node, Vec2 p, const UiElement::Rect& clip, UiElement*& hit)
{
    if (!node.ActiveSelf())
    {
        return;
    }
    // Kept apart from clip because a scroll view limits its children, not itself or its siblings
    // on the same node. Nested views narrow it further.
    UiElement::Rect childClip = clip;
    for (UiElement* e : node.GetComponents<UiElement>())
    {
        if (!e->Enabled())
        {
            continue;
        }
        UiElement::Rect r = e->ScreenRect();
        if (e->raycastTarget && clip.Contains(p) && r.Contains(p))
        {
            hit = e;
        }
        if (dynamic_cast<ScrollView*>(e))
        {
            childClip = Intersect(childClip, r);
        }
    }
    for (const Node* child : node.Children())
    {
        HitTest(*child, p, childClip, hit);
    }
}

// Climbs to the nearest enabled Selectable, so a press on a label inside a button reaches the
// button. The canvas node itself is still checked before the climb stops. A non-interactable
// control is returned too, and so shields those above it.
Selectable* SelectableFor(UiElement* element)
{
    for (Node* n = element ? &element->GetNode() : nullptr; n; n = n->Parent())
    {
        if (auto* s = n->GetComponent<Selectable>(); s && s->Enabled())
        {
            return s;
        }
        if (n->GetComponent<Canvas>())
        {
            break;
        }
    }
    return nullptr;
}

} // namespace

float ReferenceScale(float screenWidth, float screenHeight)
{
    return std::min(screenWidth / kReferenceCanvas.x, screenHeight / kReferenceCanvas.y);
}

float Canvas::ScaleFactor() const
{
    return GetNode().LocalScale().x;
}

void Canvas::Layout(int screenWidth, int screenHeight)
{
    // The smaller ratio keeps the whole reference area on screen: a 1000x500 reference on a
    // 2000x750 screen gives min(2, 1.5) = 1.5.
    float scale =
        std::min(static_cast<float>(screenWidth) / referenceSize.x, static_cast<float>(screenHeight) / referenceSize.y);
    GetNode().SetLocalScale({scale, scale, 1});
    Camera* camera = GetScene().MainCamera();
    Node* parent = GetNode().Parent();
    // Without a parent or a main camera, an anchored canvas falls through to the corner or centre
    // placement below.
    if (anchorToParent && parent && camera)
    {
        Vec3 screen = camera->WorldToScreenPoint(parent->WorldPosition());
        GetNode().SetWorldPosition({screen.x, screen.y, 0});
        return;
    }
    if (originAtCorner)
    {
        GetNode().SetLocalPosition({0, 0, 0});
        return;
    }
    GetNode().SetLocalPosition({static_cast<float>(screenWidth) / 2, static_cast<float>(screenHeight) / 2, 0});
}

UiElement::Rect UiElement::ScreenRect() const
{
    // With x = 100, width 50, scale 2 and pivot 0.5, the scaled width is 100 and the rect spans 50
    // to 150.
    Vec3 at = GetNode().WorldPosition();
    Vec3 s = GetNode().LossyScale();
    float w = size.x * s.x;
    float h = size.y * s.y;
    float x0 = at.x - w * pivot.x;
    float y0 = at.y - h * pivot.y;
    return {x0, y0, x0 + w, y0 + h};
}

void Button::OnClick()
{
    // A listener may add or clear listeners (a panel rebinding its buttons), so run a copy.
    auto listeners = m_listeners;
    for (auto& listener : listeners)
    {
        listener();
    }
}

void Toggle::SetIsOn(bool on)
{
    // Setting the current value notifies nobody, so a listener that writes the same state back
    // does not recurse.
    if (isOn == on)
    {
        return;
    }
    isOn = on;
    auto listeners = m_listeners;
    for (auto& listener : listeners)
    {
        listener(on);
    }
}

float Slider::NormalizedValue() const
{
    return maxValue > minValue ? Clamp01((value - minValue) / (maxValue - minValue)) : 0.0f;
}

// 1 is the top and 0 the bottom: content 300 high in a view of 100 with offset 50 gives 1 - 50/200
// = 0.75. Content that fits reports 1.
float ScrollView::VerticalNormalizedPosition() const
{
    float range = std::max(0.0f, contentHeight - size.y);
    return range > 0 ? 1 - m_offset / range : 1.0f;
}

void ScrollView::SetVerticalNormalizedPosition(float value)
{
    float range = std::max(0.0f, contentHeight - size.y);
    SetScrollOffset((1 - Clamp01(value)) * range);
}

void ScrollView::SetScrollOffset(float offset)
{
    float range = std::max(0.0f, contentHeight - size.y);
    float clamped = std::clamp(offset, 0.0f, range);
    bool changed = clamped != m_offset;
    m_offset = clamped;
    // Runs even when the offset is unchanged, and before the listeners, so they see the content
    // already moved.
    Apply();
    if (changed)
    {
        auto listeners = m_listeners;
        for (auto& listener : listeners)
        {
            listener({0, VerticalNormalizedPosition()});
        }
    }
}

void ScrollView::SetContentHeight(float height)
{
    contentHeight = height;
    // Clamps the old offset to the new range: in a view of 100, shrinking content to 150 pulls an
    // offset of 200 back to 50.
    SetScrollOffset(m_offset);
}

void ScrollView::Apply()
{
    if (content)
    {
        // The content's top edge sits at the viewport's top edge, moved up by the offset.
        Vec3 p = content->LocalPosition();
        p.y = size.y / 2 + m_offset;
        content->SetLocalPosition(p);
    }
}

void ScrollView::OnDrag(Vec2 delta)
{
    // The pointer moves in screen units and the offset is in local ones, so at scale 1.5 a drag of
    // 30 scrolls by 20.
    float scale = GetNode().LossyScale().y;
    SetScrollOffset(m_offset + delta.y / (scale > 0 ? scale : 1));
}

void ScrollView::OnScrollWheel(float amount)
{
    SetScrollOffset(m_offset - amount * 120);
}

void UiSystem::Layout()
{
    for (Canvas* canvas : SortedCanvases(m_scene))
    {
        canvas->Layout(m_scene.ScreenWidth(), m_scene.ScreenHeight());
    }
}

std::vector<UiElement*> UiSystem::DrawOrder() const
{
    std::vector<UiElement*> out;
    for (Canvas* canvas : SortedCanvases(m_scene))
    {
        CollectDrawOrder(canvas->GetNode(), out);
    }
    return out;
}

UiElement* UiSystem::TopmostAt(Vec2 screen) const
{
    UiElement* hit = nullptr;
    UiElement::Rect everything{-1e9f, -1e9f, 1e9f, 1e9f};
    for (Canvas* canvas : SortedCanvases(m_scene))
    {
        HitTest(canvas->GetNode(), screen, everything, hit);
    }
    return hit;
}

bool UiSystem::Handle(const InputEvent& event)
{
    switch (event.type)
    {
    case InputEvent::Type::PointerDown:
    {
        UiElement* hit = TopmostAt(event.position);
        // Any element hit captures the pointer, even a plain panel with no Selectable above it.
        m_capturing = hit != nullptr;
        m_pressTaken = m_capturing;
        m_lastPointer = event.position;
        Selectable* target = SelectableFor(hit);
        m_pressed = target;
        if (target && target->interactable)
        {
            target->m_pressed = true;
            target->OnPress();
        }
        return m_capturing;
    }
    case InputEvent::Type::PointerMove:
    {
        Vec2 delta{event.position.x - m_lastPointer.x, event.position.y - m_lastPointer.y};
        m_lastPointer = event.position;
        if (m_pressed && m_pressed->interactable)
        {
            m_pressed->OnDrag(delta);
        }
        return m_capturing;
    }
    case InputEvent::Type::PointerUp:
    {
        bool captured = m_capturing;
        m_capturing = false;
        // The press is cleared before OnClick runs, so a listener finds no press in progress.
        Ref<Selectable> pressed = m_pressed;
        m_pressed.Reset();
        if (pressed)
        {
            pressed->m_pressed = false;
            // A click needs the release to resolve to the control that was pressed, still
            // interactable; letting go elsewhere cancels it. Scroll views are left out, so ending
            // a drag on one is no click.
            if (pressed->interactable && SelectableFor(TopmostAt(event.position)) == pressed.Get() &&
                !dynamic_cast<ScrollView*>(pressed.Get()))
            {
                pressed->OnClick();
            }
        }
        return captured;
    }
    case InputEvent::Type::Scroll:
    {
        UiElement* hit = TopmostAt(event.position);
        // The wheel goes to the nearest view at or above the hit element, which takes the event
        // even when it is already at its end.
        for (Node* n = hit ? &hit->GetNode() : nullptr; n; n = n->Parent())
        {
            if (auto* view = n->GetComponent<ScrollView>())
            {
                view->OnScrollWheel(event.scroll);
                return true;
            }
        }
        return false;
    }
    case InputEvent::Type::KeyDown:
        return false;
    }
    return false;
}

} // namespace tessera
