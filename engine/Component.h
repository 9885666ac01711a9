#pragma once

#include "engine/Object.h"
#include "engine/Routine.h"

#include <cstddef>
#include <functional>

namespace tessera
{

class Node;
class Scene;

namespace detail
{
struct CastTable;
} // namespace detail

// Behaviour attached to one node. The engine calls Awake on creation, Start once before the first Update
// (while active and enabled), Update every frame, and OnDestroy when the component goes.
class Component : public Object
{
public:
    Component() = default;
    ~Component() override = default;

    Node& GetNode() const { return *m_node; }
    Scene& GetScene() const;

    // The component's own on/off switch.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return m_destroyed; }

    virtual void Awake() {}
    virtual void Start() {}
    // A component without its own Update is not asked again.
    virtual void Update() { m_hasUpdate = false; }
    virtual void OnDestroy() {}

    // Timed routines owned by this component. Starting one on an inactive node starts nothing.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();
    // A delayed call on scaled time, cancelled when the component goes.
    void Invoke(std::function<void()> action, float seconds);

    // This component as a T, or null: dynamic_cast<T*>, asked once for each type of component, since lookups by
    // type run many times a frame.
    template <typename T> T* As() { return static_cast<T*>(AsTypeAt(CastPlace<T>())); }
    // Each type that components are cast to has its place, numbered in the order they are first asked for.
    template <typename T> static std::size_t CastPlace();

private:
    friend class Node;
    friend class Scene;
    using Cast = void* (*)(Component&);
    static std::size_t AddCastType(Cast cast);
    void TakeCastTable();
    void* AsTypeAt(std::size_t place);

    // The casts of this component's own type: set once it is attached, when that type is whole.
    detail::CastTable* m_casts = nullptr;
    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_started = false;
    bool m_destroyed = false;
    bool m_hasUpdate = true;
};

template <typename T> std::size_t Component::CastPlace()
{
    static const std::size_t place = AddCastType([](Component& c) -> void* { return dynamic_cast<T*>(&c); });
    return place;
}

// Implemented by components that take pointer presses on their node's collider (or a child's without one).
class PointerHandler
{
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown() {}
    virtual void OnPointerDrag() {}
    virtual void OnPointerUp() {}
};

class Collider;

// Implemented by components that hear trigger overlaps of their node's colliders.
class TriggerHandler
{
public:
    virtual ~TriggerHandler() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

} // namespace tessera
