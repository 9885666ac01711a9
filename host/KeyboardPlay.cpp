/*
 * Plays the game from keys by turning them into the pointer steps a finger would make. A press
 * changes the lifted stack, the focus or the pointer position at once, but only queues the steps;
 * BeforeFrame then plays one step a frame and redraws the focus ring. A lifted stack and a focused
 * button exclude each other, and m_pointer remembers where the imaginary finger is between keys.
 * Buttons are tested afresh against what is on screen, so a hidden or covered one cannot be
 * pressed.
 */
#include "host/KeyboardPlay.h"

#include "Scripts/GameManager.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/TileController.h"
#include "Scripts/TilesHolderSpawner.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"
#include "scene/UiKit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tessera
{

namespace
{

// Above every other canvas, the advertisements' included: their close button takes the focus too.
constexpr int kRingSortOrder = 110;
// The ring, in reference units: a dark band outside a light one, seen on light cards and dark panels alike.
constexpr float kRingOuterWidth = 7;
constexpr float kRingInnerWidth = 5;
constexpr float kRingGap = 6;
// Buttons whose centres are this close in height are on one line of the reading order.
constexpr float kSameLinePixels = 24;
// An arrow reaches the cells within this angle either side of its direction; the nearest of them, with those
// straight ahead preferred, is the next.
constexpr float kArrowReachCosine = 0.5f;
constexpr float kOffAxisPenalty = 2.0f;

Vec2 Centre(const UiElement::Rect& r)
{
    return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
}

// Screen y grows upwards, so Up is +1. The default serves Down; Press calls this for arrow keys
// only.
Vec2 DirectionOf(PlayKey key)
{
    switch (key)
    {
    case PlayKey::Left:
        return {-1, 0};
    case PlayKey::Right:
        return {1, 0};
    case PlayKey::Up:
        return {0, 1};
    default:
        return {0, -1};
    }
}

// Centres at heights 500 and 480 are 20 apart, one line, so the left one goes first; at 500 and
// 470 they are 30 apart and the higher goes first.
bool ReadingOrder(Vec2 a, Vec2 b)
{
    if (std::fabs(a.y - b.y) > kSameLinePixels)
    {
        return a.y > b.y;
    }
    return a.x < b.x;
}

Image& RingBand(UiKit& ui, Node& root, const char* name, Color colour, float width)
{
    Image& band = ui.Panel(&root, name, {0, 0}, {1, 1}, {0, 0, 0, 0}, 0);
    // The ring lies over the focused button. If it took hits, TopmostAt would find the ring there,
    // and the button would drop out of ButtonsOnScreen.
    band.raycastTarget = false;
    band.borderColor = colour;
    band.borderWidth = width;
    return band;
}

} // namespace

// The result tells the caller whether the key was used here. Next and Previous count as used even
// when there is nothing to move to.
bool KeyboardPlay::Press(PlayKey key)
{
    switch (key)
    {
    case PlayKey::Slot1:
    case PlayKey::Slot2:
    case PlayKey::Slot3:
    {
        std::vector<TileController*> places = TrayPlaces();
        // The slot keys must stay consecutive in PlayKey: Slot2 minus Slot1 gives 1, the second
        // tray place.
        auto index = static_cast<std::size_t>(static_cast<int>(key) - static_cast<int>(PlayKey::Slot1));
        if (index >= places.size() || places[index] == nullptr || !CanLift())
        {
            return false;
        }
        if (Lifted() != places[index])
        {
            // The old stack's release is queued ahead of the new one's press, so the finger is up
            // before it goes down again. The key of the stack already in hand changes nothing.
            PutBack();
            Lift(*places[index]);
        }
        return true;
    }
    case PlayKey::Next:
    case PlayKey::Previous:
        MoveFocus(key == PlayKey::Next ? 1 : -1);
        return true;
    case PlayKey::Left:
    case PlayKey::Right:
    case PlayKey::Up:
    case PlayKey::Down:
        if (Lifted() == nullptr)
        {
            return false;
        }
        MoveOver(DirectionOf(key));
        return true;
    case PlayKey::Confirm:
        if (Lifted() != nullptr)
        {
            PutDown();
            return true;
        }
        PressFocused();
        // The press is only queued, so the focus still stands here and tells whether there was a
        // button to press.
        return Focused() != nullptr;
    case PlayKey::Cancel:
        if (Lifted() == nullptr)
        {
            return false;
        }
        PutBack();
        return true;
    }
    return false;
}

void KeyboardPlay::BeforeFrame()
{
    if (!m_steps.empty())
    {
        Play(m_scene.GetInput(), m_steps.front());
        m_steps.pop_front();
    }
    // Runs every frame, as a button can move, vanish or be covered without a key being pressed.
    FollowFocus();
}

// Once the queue has run out, the stack's own isMouseDown decides, so a press that did not take,
// or a stack the game let go of, no longer counts.
TileController* KeyboardPlay::Lifted() const
{
    TileController* stack = m_lifted.Get();
    // Until its press has reached the scene, a stack being lifted counts as lifted.
    return stack != nullptr && (stack->isMouseDown || !m_steps.empty()) ? stack : nullptr;
}

// A covered button yields null, but m_focused is kept, so the focus comes back when the cover
// goes.
Selectable* KeyboardPlay::Focused() const
{
    Selectable* button = m_focused.Get();
    if (button == nullptr)
    {
        return nullptr;
    }
    std::vector<Selectable*> buttons = ButtonsOnScreen();
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end() ? button : nullptr;
}

const Image* KeyboardPlay::Ring() const
{
    return m_ringOuter.Get();
}

Vec2 KeyboardPlay::ScreenOf(Vec3 world) const
{
    Camera* camera = m_scene.MainCamera();
    return camera != nullptr ? camera->WorldToScreen(world) : Vec2{};
}

std::vector<TileController*> KeyboardPlay::TrayPlaces() const
{
    auto* tray = m_scene.FindObjectOfType<TilesHolderSpawner>();
    if (tray == nullptr)
    {
        return {};
    }
    // One entry for each spawn point, null where no stack has settled, so a slot key keeps its
    // place when a neighbour is gone.
    std::vector<TileController*> places(tray->spawnPoints.size(), nullptr);
    for (const Ref<TilesHolder>& holder : tray->tilesHolders)
    {
        auto* stack = holder ? holder->GetNode().GetComponent<TileController>() : nullptr;
        if (stack == nullptr || !stack->m_gameManager)
        {
            continue; // still sliding in
        }
        // A stack slides in along x from its spawn point to its tray place.
        float nearest = std::numeric_limits<float>::max();
        // With a spawn point at x = 12 and a slideDistance of 10, the tray place is at x = 2; a
        // stack whose initialPos is x = 2.1 at the same z is 0.1 away. Height is left out of the
        // distance.
        std::size_t place = 0;
        for (std::size_t i = 0; i < tray->spawnPoints.size(); ++i)
        {
            Vec3 at = tray->spawnPoints[i]->WorldPosition() - Vec3{tray->slideDistance, 0, 0};
            float distance = std::hypot(at.x - stack->initialPos.x, at.z - stack->initialPos.z);
            if (distance < nearest)
            {
                nearest = distance;
                place = i;
            }
        }
        places[place] = stack;
    }
    return places;
}

// Guards the slot keys and keeps stacks out of the focus order during a pause; buttons stay
// reachable.
bool KeyboardPlay::CanLift() const
{
    auto* game = m_scene.FindObjectOfType<GameManager>();
    return game != nullptr && !game->m_isGamePaused;
}

std::vector<Selectable*> KeyboardPlay::ButtonsOnScreen() const
{
    // A button counts when a click at its centre would reach it: shown, switched on, and not under a panel.
    std::vector<Selectable*> buttons;
    for (Selectable* control : m_scene.FindObjectsOfType<Selectable>())
    {
        if (!control->Enabled() || !control->interactable || dynamic_cast<ScrollView*>(control) != nullptr)
        {
            continue;
        }
        UiElement* hit = m_scene.Ui().TopmostAt(Centre(control->ScreenRect()));
        // The hit may be a label or picture inside the button, so the walk climbs to the nearest
        // enabled control. Only that one would get the click, hence the break even when it is a
        // different control.
        for (Node* n = hit != nullptr ? &hit->GetNode() : nullptr; n != nullptr; n = n->Parent())
        {
            if (auto* owner = n->GetComponent<Selectable>(); owner != nullptr && owner->Enabled())
            {
                if (owner == control)
                {
                    buttons.push_back(control);
                }
                break;
            }
        }
    }
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](Selectable* a, Selectable* b)
                     { return ReadingOrder(Centre(a->ScreenRect()), Centre(b->ScreenRect())); });
    return buttons;
}

// Stacks come first in tray order, then the buttons in reading order. There are no null entries,
// so searching for a null current item finds nothing.
std::vector<Object*> KeyboardPlay::FocusOrder() const
{
    std::vector<Object*> order;
    if (CanLift())
    {
        for (TileController* stack : TrayPlaces())
        {
            if (stack != nullptr)
            {
                order.push_back(stack);
            }
        }
    }
    for (Selectable* button : ButtonsOnScreen())
    {
        order.push_back(button);
    }
    return order;
}

void KeyboardPlay::Lift(TileController& stack)
{
    // Any stack in hand has to be put back before this, since its reference is overwritten here.
    m_lifted = &stack;
    m_focused.Reset();
    m_pointer = ScreenOf(stack.GetNode().WorldPosition());
    if (m_scene.Ui().TopmostAt(m_pointer) != nullptr)
    {
        // The press would land on the interface in front of the stack, not on the stack.
        m_lifted.Reset();
        return;
    }
    m_steps.push_back({PointerStep::Kind::Down, m_pointer});
}

void KeyboardPlay::PutBack()
{
    TileController* stack = Lifted();
    if (stack == nullptr)
    {
        return;
    }
    // Over its tray place first, off every cell, and let go there a frame later.
    m_pointer = ScreenOf(stack->initialPos);
    m_steps.push_back({PointerStep::Kind::Move, m_pointer});
    m_steps.push_back({PointerStep::Kind::Up, m_pointer});
    // Cleared at once: the release is still queued, and Lifted would take a filled queue to mean
    // that the stack is held.
    m_lifted.Reset();
}

void KeyboardPlay::PutDown()
{
    // Lets go at the last point moved to: the cell chosen by the arrows, or the stack's own place
    // if no arrow was used.
    m_steps.push_back({PointerStep::Kind::Up, m_pointer});
    m_lifted.Reset();
}

void KeyboardPlay::MoveOver(Vec2 direction)
{
    auto* board = m_scene.FindObjectOfType<PlaneManager>();
    if (board == nullptr)
    {
        return;
    }
    float best = std::numeric_limits<float>::max();
    std::optional<Vec2> next;
    for (const Ref<PlaneBase>& cell : board->m_planes)
    {
        Vec2 centre = ScreenOf(cell->GetNode().WorldPosition());
        Vec2 offset{centre.x - m_pointer.x, centre.y - m_pointer.y};
        float distance = std::hypot(offset.x, offset.y);
        // The cosine of the angle between the arrow and the cell. A cell within a pixel of the
        // pointer gets 0 and is skipped, which rules out the cell already under the stack and a
        // division by zero.
        float along = distance > 1 ? (offset.x * direction.x + offset.y * direction.y) / distance : 0;
        if (along < kArrowReachCosine)
        {
            continue;
        }
        // A cell 100 pixels straight ahead scores 100. One 80 pixels away at 45 degrees has a
        // cosine of about 0.71 and scores about 127, so the farther but straighter cell wins.
        float score = distance * (1 + kOffAxisPenalty * (1 - along));
        if (score < best)
        {
            best = score;
            next = centre;
        }
    }
    // With no cell in reach the pointer stays where it is and no step is queued.
    if (next)
    {
        m_pointer = *next;
        m_steps.push_back({PointerStep::Kind::Move, m_pointer});
    }
}

void KeyboardPlay::MoveFocus(int step)
{
    std::vector<Object*> order = FocusOrder();
    if (order.empty())
    {
        return;
    }
    Object* current = Lifted() != nullptr ? static_cast<Object*>(Lifted()) : static_cast<Object*>(Focused());
    auto found = std::find(order.begin(), order.end(), current);
    auto count = static_cast<int>(order.size());
    // Wraps at both ends; adding count keeps the sum from going negative. Of 5 items, index 4
    // stepping forward gives 10 % 5 = 0, and index 0 stepping back gives 4 % 5 = 4. With no
    // current item, forward starts at the first and backward at the last.
    int index = found == order.end() ? (step > 0 ? 0 : count - 1)
                                     : (static_cast<int>(found - order.begin()) + step + count) % count;
    // Only after the index is worked out, because putting the stack back clears the lifted
    // reference it was found by.
    PutBack();
    if (auto* stack = dynamic_cast<TileController*>(order[static_cast<std::size_t>(index)]))
    {
        Lift(*stack);
        return;
    }
    m_focused = dynamic_cast<Selectable*>(order[static_cast<std::size_t>(index)]);
}

void KeyboardPlay::PressFocused()
{
    Selectable* button = Focused();
    if (button == nullptr)
    {
        return;
    }
    // The same point ButtonsOnScreen tested. Press and release both land there, which is what
    // makes a click.
    m_pointer = Centre(button->ScreenRect());
    m_steps.push_back({PointerStep::Kind::Down, m_pointer});
    m_steps.push_back({PointerStep::Kind::Up, m_pointer});
}

// Built when a button is first focused, then reused; DontDestroyOnLoad keeps it when the scene is
// loaded anew. The canvas has its origin at the corner so that pixel positions need only dividing
// by the scale.
Node& KeyboardPlay::RingRoot()
{
    if (m_ringRoot)
    {
        return *m_ringRoot;
    }
    UiKit ui{m_scene};
    Node& root = m_scene.CreateNode("FocusRing");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortOrder = kRingSortOrder;
    canvas.originAtCorner = true;
    m_scene.DontDestroyOnLoad(root);
    m_ringOuter = RingBand(ui, root, "Outer", palette::kInk, kRingOuterWidth);
    m_ringInner = RingBand(ui, root, "Inner", palette::kWhite, kRingInnerWidth);
    m_ringRoot = root;
    return root;
}

void KeyboardPlay::FollowFocus()
{
    Selectable* button = Focused();
    if (button == nullptr)
    {
        // A ring that was never needed is not built just to be hidden.
        if (m_ringRoot)
        {
            m_ringRoot->SetActive(false);
        }
        return;
    }
    Node& root = RingRoot();
    root.SetActive(true);
    float scale = ReferenceScale(static_cast<float>(m_scene.ScreenWidth()), static_cast<float>(m_scene.ScreenHeight()));
    UiElement::Rect rect = button->ScreenRect();
    Vec2 centre = Centre(rect);
    // ScreenRect is in pixels while a band's size is in reference units: at a scale of 0.5, a
    // button 100 pixels wide is 200 units.
    Vec2 size{(rect.x1 - rect.x0) / scale, (rect.y1 - rect.y0) / scale};
    float radius = std::min(size.x, size.y) / 2;
    // The inner band grows by 6 + 5 = 11 on each side and the outer by 11 + 7 = 18. A 200 x 80
    // button gets bands of 222 x 102 and 236 x 116, with corner radii of 51 and 58, half their
    // heights, so the ends are fully round.
    float inner = kRingGap + kRingInnerWidth;
    float outer = inner + kRingOuterWidth;
    for (auto [band, grow] : {std::pair{m_ringInner.Get(), inner}, std::pair{m_ringOuter.Get(), outer}})
    {
        band->GetNode().SetLocalPosition({centre.x / scale, centre.y / scale, 0});
        band->size = {size.x + 2 * grow, size.y + 2 * grow};
        band->cornerRadius = radius + grow;
    }
}

} // namespace tessera
