#pragma once

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessera
{

class AudioDevice;
class Camera;
class Canvas;
class Clock;
class Collider;
class EventSink;
class HttpClient;
class KeyValueStore;
class Physics;
class TweenManager;
class UiSystem;

// Services the host hands to the scene; the scene does not own them.
struct Services
{
    KeyValueStore* store = nullptr;
    AudioDevice* audio = nullptr;
    HttpClient* http = nullptr;
    EventSink* analytics = nullptr;
    const Clock* clock = nullptr;
};

// A template of a node subtree: a factory that builds a fresh copy under the given parent.
using NodeTemplate = std::function<Node&(Scene& scene, Node* parent)>;

// The scene owns every node; nodes own their components. One frame runs, in this order: input and UI
// events, trigger enter/exit, first-frame steps, updates, routines, tweens, delayed calls, destruction.
class Scene
{
public:
    explicit Scene(Services services = {}, std::uint64_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Building.
    Node& CreateNode(std::string name, Node* parent = nullptr);
    Node& Instantiate(const NodeTemplate& nodeTemplate, Vec3 worldPosition, Vec3 eulerDegrees, Node* parent);
    // While a batch is open, creation steps wait until it closes, so that a whole subtree is wired first.
    void BeginBatch() { ++m_batchDepth; }
    void EndBatch();

    // Destruction takes effect at the end of the frame.
    void Destroy(Node& node);
    void Destroy(Component& component);
    void DontDestroyOnLoad(Node& node);
    // The first scene: a builder that the scene runs now and again on every LoadFirstScene.
    void SetBuilder(std::function<void(Scene&)> builder);
    void LoadFirstScene(); // takes effect at the end of the frame
    void BuildNow();

    // Lookups over active nodes, in creation order.
    Node* Find(const std::string& name) const;
    template <typename T> T* FindObjectOfType() const;
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    const std::vector<Node*>& Roots() const { return m_roots; }
    // Every collider and canvas of the scene in creation order, active or not: the per-frame systems walk these.
    const std::vector<Collider*>& Colliders() const { return m_colliders; }
    const std::vector<Canvas*>& Canvases() const { return m_canvases; }

    // The frame.
    void Step(float realDeltaSeconds);
    Time& GetTime() { return m_time; }
    const Time& GetTime() const { return m_time; }
    Random& GetRandom() { return m_random; }
    Input& GetInput() { return m_input; }
    RoutineScheduler& Routines() { return m_routines; }
    TweenManager& Tweens() { return *m_tweens; }
    Physics& GetPhysics() { return *m_physics; }
    UiSystem& Ui() { return *m_ui; }
    Services& GetServices() { return m_services; }

    // The screen the scene is shown on, in pixels.
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }
    void SetScreenSize(int width, int height);
    Camera* MainCamera() const;

    void AddInvoke(Component& owner, std::function<void()> action, float seconds);
    // Runs at the start of every frame on the main thread (services deliver their completions here).
    void AddFrameHook(std::function<void()> hook) { m_frameHooks.push_back(std::move(hook)); }
    std::size_t NodeCount() const { return m_nodes.size(); }

    // Engine side.
    // What the per-frame systems can skip their work on: while every count is the same, no node has moved,
    // switched on or off or changed parent, and no component has come, gone or been switched.
    struct ChangeCounts
    {
        std::uint64_t transforms = 0;
        std::uint64_t hierarchy = 0;
        std::uint64_t components = 0;
        std::uint64_t enabled = 0;
        bool operator==(const ChangeCounts&) const = default;
    };
    ChangeCounts Changes() const
    {
        return {m_transformVersion, m_hierarchyVersion, m_componentsVersion, m_enabledVersion};
    }
    void RegisterComponent(Component& component);
    void UnregisterComponent(Component& component);

private:
    struct Invocation
    {
        ObjectId owner;
        float remaining;
        long beganFrame;
        std::function<void()> action;
    };

    void DispatchWorldPointer(const InputEvent& event);
    void DragWorldPointer();
    void RunStarts();
    void RunUpdates();
    void RunInvokes();
    void DestroyPending();
    void DestroyNow(Node& node);
    void ReloadIfRequested();
    void AddRoot(Node& node);
    void RemoveRoot(Node& node);
    // The components that are a T (live or not) in creation order, each with its T pointer.
    template <typename T> const std::vector<std::pair<Component*, void*>>& ComponentsOfType() const;
    friend class Node;
    friend class Component;

    // Every component that is a T, in creation order, kept up to date as components come and go: asking each of
    // the scene's thousands of components whether it is a T again would cost more than most frames.
    struct TypeLookup
    {
        bool kept = false; // only the types looked up are kept
        std::vector<std::pair<Component*, void*>> matches;
    };

    Services m_services;
    Time m_time;
    Random m_random;
    Input m_input;
    RoutineScheduler m_routines;
    std::unique_ptr<TweenManager> m_tweens;
    std::unique_ptr<Physics> m_physics;
    std::unique_ptr<UiSystem> m_ui;

    std::vector<std::unique_ptr<Node>> m_nodes;
    std::vector<Node*> m_roots;
    std::vector<Component*> m_components; // creation order
    std::vector<Component*> m_updaters;   // the same, less those known to have no Update of their own
    std::uint64_t m_componentsVersion = 1;
    // Bumped whenever a node is switched on or off or moves in the tree: nodes keep their activity until then.
    std::uint64_t m_hierarchyVersion = 1;
    // Bumped whenever a node's local position, rotation or scale changes.
    std::uint64_t m_transformVersion = 1;
    // Bumped whenever a component is switched on or off.
    std::uint64_t m_enabledVersion = 1;
    mutable std::vector<TypeLookup> m_typeLookups; // by Component::CastPlace
    std::vector<Collider*> m_colliders;
    std::vector<Canvas*> m_canvases;
    std::vector<Camera*> m_cameras;
    std::vector<Ref<Component>> m_awakeQueue;
    std::vector<Ref<Component>> m_startQueue;
    struct StartsWaiting
    {
        std::uint64_t hierarchy = 0;
        std::uint64_t enabled = 0;
        std::size_t count = 0;
        bool operator==(const StartsWaiting&) const = default;
    };
    StartsWaiting m_startsWaiting; // the scene when the components in m_startQueue last could not start
    std::vector<Ref<Node>> m_pendingNodeDestroy;
    std::vector<Ref<Component>> m_pendingComponentDestroy;
    std::vector<Invocation> m_invokes;
    std::vector<Ref<Component>> m_pointerTargets;
    std::vector<std::function<void()>> m_frameHooks;
    std::function<void(Scene&)> m_builder;
    bool m_reloadRequested = false;
    int m_batchDepth = 0;
    int m_screenWidth = 1080;
    int m_screenHeight = 1920;
};

template <typename T> const std::vector<std::pair<Component*, void*>>& Scene::ComponentsOfType() const
{
    const std::size_t place = Component::CastPlace<T>();
    if (place >= m_typeLookups.size())
    {
        m_typeLookups.resize(place + 1);
    }
    TypeLookup& lookup = m_typeLookups[place];
    if (!lookup.kept)
    {
        lookup.kept = true;
        for (Component* c : m_components)
        {
            if (T* t = c->As<T>())
            {
                lookup.matches.emplace_back(c, t);
            }
        }
    }
    return lookup.matches;
}

template <typename T> T* Scene::FindObjectOfType() const
{
    for (const auto& [c, t] : ComponentsOfType<T>())
    {
        if (!c->IsDestroyed() && c->GetNode().ActiveInHierarchy())
        {
            return static_cast<T*>(t);
        }
    }
    return nullptr;
}

template <typename T> std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> out;
    for (const auto& [c, t] : ComponentsOfType<T>())
    {
        if (!c->IsDestroyed() && (includeInactive || c->GetNode().ActiveInHierarchy()))
        {
            out.push_back(static_cast<T*>(t));
        }
    }
    return out;
}

} // namespace tessera
