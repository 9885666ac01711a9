/*
 * Buffers pointer and key events from the host and turns them into per-frame state. Events wait in
 * a queue; a frame starts with BeginFrame, which clears the last frame's presses, and then pops
 * them one by one, each changing the state that the getters read. An event still in the queue does
 * not show in the getters.
 */
#pragma once

#include "engine/Math.h"

#include <deque>
#include <set>

namespace tessera
{

enum class Key
{
    Escape,
    F11,
    Space,
    Enter,
};

struct InputEvent
{
    enum class Type
    {
        PointerDown,
        PointerMove,
        PointerUp,
        Scroll,
        KeyDown,
    };
    Type type = Type::PointerMove;
    Vec2 position; // screen pixels, origin bottom-left, y up
    float scroll = 0;
    Key key = Key::Escape;
};

// Raw pointer and key state of the current frame, fed by the host (window, browser or test driver).
class Input
{
public:
    void Queue(const InputEvent& event) { m_queue.push_back(event); }
    void PointerDown(Vec2 p) { Queue({InputEvent::Type::PointerDown, p}); }
    void PointerMove(Vec2 p) { Queue({InputEvent::Type::PointerMove, p}); }
    void PointerUp(Vec2 p) { Queue({InputEvent::Type::PointerUp, p}); }
    void KeyDown(Key key) { Queue({InputEvent::Type::KeyDown, {}, 0, key}); }

    // Primary button state as the game reads it.
    bool GetMouseButtonDown() const { return m_downThisFrame; }
    // Unlike the down and up flags this lasts across frames, from the press to the release.
    bool GetMouseButton() const { return m_held; }
    bool GetMouseButtonUp() const { return m_upThisFrame; }
    Vec2 MousePosition() const { return m_position; }
    bool GetKeyDown(Key key) const { return m_keysDown.count(key) > 0; }

    // Engine side: the frame takes the queued events one by one.
    void BeginFrame()
    {
        m_downThisFrame = false;
        m_upThisFrame = false;
        m_keysDown.clear();
    }
    bool HasEvents() const { return !m_queue.empty(); }
    InputEvent Pop()
    {
        // The queue must not be empty here, so ask HasEvents first.
        InputEvent e = m_queue.front();
        m_queue.pop_front();
        // Applied before returning, so the getters already agree with the event the caller is
        // handling.
        Apply(e);
        return e;
    }

private:
    void Apply(const InputEvent& e)
    {
        switch (e.type)
        {
        case InputEvent::Type::PointerDown:
            m_downThisFrame = true;
            m_held = true;
            m_position = e.position;
            break;
        case InputEvent::Type::PointerMove:
            m_position = e.position;
            break;
        case InputEvent::Type::PointerUp:
            // m_downThisFrame is left set: a press and release popped in one frame both show,
            // while m_held is already false.
            m_upThisFrame = true;
            m_held = false;
            m_position = e.position;
            break;
        // Not kept as state: the amount is read from the event that Pop returns.
        case InputEvent::Type::Scroll:
            break;
        case InputEvent::Type::KeyDown:
            m_keysDown.insert(e.key);
            break;
        }
    }

    std::deque<InputEvent> m_queue;
    bool m_downThisFrame = false;
    bool m_upThisFrame = false;
    bool m_held = false;
    Vec2 m_position;
    std::set<Key> m_keysDown;
};

} // namespace tessera
