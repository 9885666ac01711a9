#pragma once

#include "engine/Math.h"
#include "engine/Object.h"
#include "host/DragPath.h"

#include <deque>
#include <vector>

namespace tessera
{

class Image;
class Node;
class PlaneBase;
class Scene;
class Selectable;
class TileController;

// The keys of play without a pointer.
enum class PlayKey
{
    Slot1,
    Slot2,
    Slot3,
    Next,     // Tab
    Previous, // Shift+Tab
    Left,
    Right,
    Up,
    Down,
    Confirm, // Enter or Space
    Cancel,  // Esc
};

// Play with keys only. A key lifts a tray stack, the arrows carry it from cell to cell, Enter puts it down and
// Esc puts it back; Tab walks the tray stacks and every button on screen with a ring around the one in focus.
// The keys move a pointer of their own through the scene's input, a step a frame like a hand would, so a lifted
// stack, its lit target and a pressed button are the very ones a drag or a click gives.
class KeyboardPlay
{
public:
    explicit KeyboardPlay(Scene& scene) : m_scene(scene) {}

    // True when the key did something; Esc with nothing lifted does not (it is the settings key then).
    bool Press(PlayKey key);
    // Call once before every frame: hands the next pointer step to the scene and keeps the ring on its button.
    void BeforeFrame();

    // The tray stack the keys hold up, null when none.
    TileController* Lifted() const;
    // Where the keys point on screen: the centre of the cell a lifted stack is carried over, or of its tray place.
    Vec2 Pointer() const { return m_pointer; }
    // The button in focus, null when none is or it is no longer on screen.
    Selectable* Focused() const;
    // The ring drawn around the button in focus; null until a button has had the focus.
    const Image* Ring() const;

private:
    // The tray stacks that may be lifted now, each at its tray place's index; null where a place is empty.
    std::vector<TileController*> TrayPlaces() const;
    // What Tab walks: the tray stacks that may be lifted, then the buttons on screen in reading order.
    std::vector<Object*> FocusOrder() const;
    std::vector<Selectable*> ButtonsOnScreen() const;
    bool CanLift() const;

    void Lift(TileController& stack);
    void PutBack();
    void PutDown();
    void MoveOver(Vec2 direction);
    void MoveFocus(int step);
    void PressFocused();
    void FollowFocus();
    Node& RingRoot();

    Vec2 ScreenOf(Vec3 world) const;

    Scene& m_scene;
    std::deque<PointerStep> m_steps;
    Ref<TileController> m_lifted;
    Ref<Selectable> m_focused;
    Vec2 m_pointer;
    Ref<Node> m_ringRoot;
    Ref<Image> m_ringOuter;
    Ref<Image> m_ringInner;
};

} // namespace tessera
