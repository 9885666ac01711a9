/*
 * Runs a world of nodes and components: creation, the Awake, Start and Update calls, pointer
 * events, delayed calls, removal and reloading. Step plays one frame in a fixed order, from clock
 * and input through physics, starts, updates, routines, tweens and delayed calls to destruction.
 * The two Destroy methods only mark and queue an object; DestroyPending frees it after that
 * frame's callbacks, so the raw pointers held by the component lists stay valid while they are
 * walked. m_nodes owns the nodes, while the root, child and component lists merely point at them
 * and must be updated before a node is released.
 */
#include "engine/Scene.h"

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Tween.h"
#include "engine/ui/Ui.h"

#include <algorithm>

namespace tessera
{

// The routine scheduler keeps a reference to m_time.frameCount, not a copy, so it sees the number
// Step advances. Physics and UiSystem receive the scene while it is still being constructed.
Scene::Scene(Services services, std::uint64_t seed)
    : m_services(services), m_random(seed), m_routines(m_time.frameCount),
      m_tweens(std::make_unique<TweenManager>(m_time.frameCount)), m_physics(std::make_unique<Physics>(*this)),
      m_ui(std::make_unique<UiSystem>(*this))
{
}

Scene::~Scene()
{
    // Routines hold pointers into components; end them before the nodes go.
    m_routines.Clear();
    // DestroyNow takes the root out of m_roots, so the walk goes over a copy.
    for (Node* root : std::vector<Node*>(m_roots))
    {
        DestroyNow(*root);
    }
}

// A new node is listed in exactly one place, its parent's children or m_roots; DestroyNow relies
// on this when it unlinks the node.
Node& Scene::CreateNode(std::string name, Node* parent)
{
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node& n = *node;
    m_nodes.push_back(std::move(node));
    if (parent)
    {
        n.m_parent = parent;
        parent->m_children.push_back(&n);
    }
    else
    {
        m_roots.push_back(&n);
    }
    return n;
}

// The batch stays open until the node is placed, so the template's components wake with their
// position and rotation already set. The position is in world space, but the angles are local to
// the parent.
Node& Scene::Instantiate(const NodeTemplate& nodeTemplate, Vec3 worldPosition, Vec3 eulerDegrees, Node* parent)
{
    BeginBatch();
    Node& node = nodeTemplate(*this, parent);
    node.SetWorldPosition(worldPosition);
    node.SetLocalEulerAngles(eulerDegrees);
    EndBatch();
    return node;
}

// Only the outermost batch wakes the queue: with Instantiate inside BuildNow, the inner call
// lowers the depth from 2 to 1 and returns, and the builder's own call reaches 0.
void Scene::EndBatch()
{
    if (--m_batchDepth > 0)
    {
        return;
    }
    // Creation steps may create more components; those get theirs at once, as at run time.
    std::vector<Ref<Component>> queue = std::move(m_awakeQueue);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before Awake
    // calls can lead to further batches.
    m_awakeQueue.clear();
    for (auto& c : queue)
    {
        if (c)
        {
            c->Awake();
        }
    }
}

// Awake comes last, once the component is in every list, so code run from it can already find the
// component by type.
void Scene::RegisterComponent(Component& component)
{
    m_components.push_back(&component);
    m_updaters.push_back(&component);
    ++m_componentsVersion;
    for (std::size_t place = 0; place < m_typeLookups.size(); ++place)
    {
        TypeLookup& lookup = m_typeLookups[place];
        if (void* t = lookup.kept ? component.AsTypeAt(place) : nullptr)
        {
            lookup.matches.emplace_back(&component, t);
        }
    }
    if (auto* collider = component.As<Collider>())
    {
        m_colliders.push_back(collider);
    }
    if (auto* canvas = component.As<Canvas>())
    {
        m_canvases.push_back(canvas);
    }
    if (auto* camera = component.As<Camera>())
    {
        m_cameras.push_back(camera);
    }
    m_startQueue.emplace_back(component);
    if (m_batchDepth > 0)
    {
        m_awakeQueue.emplace_back(component);
    }
    else
    {
        component.Awake();
    }
}

// Needs a component that is still alive, since it asks it for its types. A failed As gives null,
// which matches nothing because only non-null pointers were ever registered.
void Scene::UnregisterComponent(Component& component)
{
    std::erase(m_components, &component);
    std::erase(m_updaters, &component);
    ++m_componentsVersion;
    for (std::size_t place = 0; place < m_typeLookups.size(); ++place)
    {
        TypeLookup& lookup = m_typeLookups[place];
        if (lookup.kept && component.AsTypeAt(place) != nullptr)
        {
            std::erase_if(lookup.matches, [&component](const auto& match) { return match.first == &component; });
        }
    }
    std::erase(m_colliders, component.As<Collider>());
    std::erase(m_canvases, component.As<Canvas>());
    std::erase(m_cameras, component.As<Camera>());
}

void Scene::AddRoot(Node& node)
{
    m_roots.push_back(&node);
}

void Scene::RemoveRoot(Node& node)
{
    std::erase(m_roots, &node);
}

// A repeated call does nothing, so a node is queued once. Its children are not marked here;
// DestroyNow takes them along.
void Scene::Destroy(Node& node)
{
    if (node.m_destroyed)
    {
        return;
    }
    node.m_destroyed = true;
    m_pendingNodeDestroy.emplace_back(node);
}

void Scene::Destroy(Component& component)
{
    if (component.m_destroyed)
    {
        return;
    }
    component.m_destroyed = true;
    // It counts as switched off at once, for the systems that skip work while nothing is switched.
    ++m_enabledVersion;
    // Routines end now rather than with the component at the end of the frame. One that is running
    // at this moment, perhaps the caller itself, goes on to its next wait first.
    m_routines.StopAll(component.Id());
    m_pendingComponentDestroy.emplace_back(component);
}

void Scene::DontDestroyOnLoad(Node& node)
{
    Node* root = &node;
    while (root->Parent())
    {
        root = root->Parent();
    }
    // The mark goes on the topmost node because a reload looks at roots only; the whole tree
    // survives with it.
    root->m_persistent = true;
}

void Scene::SetBuilder(std::function<void(Scene&)> builder)
{
    m_builder = std::move(builder);
}

void Scene::BuildNow()
{
    BeginBatch();
    m_builder(*this);
    EndBatch();
}

// Only raises a flag, so the calling component outlives its own call; the reload happens at the
// end of Step.
void Scene::LoadFirstScene()
{
    m_reloadRequested = true;
}

// With several nodes of one name, the first in m_nodes wins, which need not be the oldest:
// removing B from A, B, C, D leaves A, D, C.
Node* Scene::Find(const std::string& name) const
{
    for (const auto& node : m_nodes)
    {
        if (node->Name() == name && !node->m_destroyed && node->ActiveInHierarchy())
        {
            return node.get();
        }
    }
    return nullptr;
}

Camera* Scene::MainCamera() const
{
    for (Camera* camera : m_cameras)
    {
        if (!camera->IsDestroyed() && camera->GetNode().ActiveInHierarchy())
        {
            return camera;
        }
    }
    return nullptr;
}

void Scene::SetScreenSize(int width, int height)
{
    m_screenWidth = std::max(1, width);
    m_screenHeight = std::max(1, height);
}

void Scene::AddInvoke(Component& owner, std::function<void()> action, float seconds)
{
    m_invokes.push_back({owner.Id(), seconds, m_time.frameCount, std::move(action)});
}

void Scene::Step(float realDeltaSeconds)
{
    // Advanced before anything else, because waits and delayed calls compare the frame they began
    // in with this number.
    ++m_time.frameCount;
    m_time.unscaledDeltaTime = realDeltaSeconds;
    // A real step of 0.02 s at time scale 0.5 gives 0.01 s; at scale 0, scaled waits and delayed
    // calls stand still while real-time ones go on.
    m_time.deltaTime = realDeltaSeconds * m_time.timeScale;
    m_time.unscaledTime += realDeltaSeconds;
    m_time.time += m_time.deltaTime;

    for (auto& hook : m_frameHooks)
    {
        hook();
    }
    m_ui->Layout();
    m_input.BeginFrame();
    while (m_input.HasEvents())
    {
        InputEvent event = m_input.Pop();
        // The UI gets each event first; the world sees only those it does not take.
        if (!m_ui->Handle(event))
        {
            DispatchWorldPointer(event);
        }
    }
    DragWorldPointer();
    m_physics->StepTriggers();
    RunStarts();
    RunUpdates();
    m_routines.Advance(m_time.deltaTime, m_time.unscaledDeltaTime);
    m_tweens->Advance(m_time.deltaTime, m_time.unscaledDeltaTime);
    RunInvokes();
    DestroyPending();
    ReloadIfRequested();
}

namespace
{

// Climbs from the collider's node to the nearest one with an enabled handler and returns all
// enabled handlers there. Nodes whose handlers are all switched off are passed over, and a null
// collider gives an empty list.
std::vector<PointerHandler*> HandlersFor(Collider* collider)
{
    for (Node* n = collider ? &collider->GetNode() : nullptr; n; n = n->Parent())
    {
        std::vector<PointerHandler*> handlers;
        for (PointerHandler* h : n->GetComponents<PointerHandler>())
        {
            if (dynamic_cast<Component*>(h)->Enabled())
            {
                handlers.push_back(h);
            }
        }
        if (!handlers.empty())
        {
            return handlers;
        }
    }
    return {};
}

} // namespace

void Scene::DispatchWorldPointer(const InputEvent& event)
{
    if (event.type == InputEvent::Type::PointerDown)
    {
        m_pointerTargets.clear();
        for (PointerHandler* h : HandlersFor(m_physics->PickSolid(event.position)))
        {
            m_pointerTargets.emplace_back(dynamic_cast<Component*>(h));
            h->OnPointerDown();
        }
    }
    else if (event.type == InputEvent::Type::PointerUp)
    {
        // The release goes to whatever was pressed, wherever the pointer is now. Targets destroyed
        // since the press resolve to null and are skipped.
        auto targets = std::move(m_pointerTargets);
        m_pointerTargets.clear();
        for (auto& target : targets)
        {
            if (auto* h = target ? target->As<PointerHandler>() : nullptr)
            {
                h->OnPointerUp();
            }
        }
    }
}

// Called every frame while the button is held, whether or not the pointer moved. The copy keeps
// the walk intact if a handler changes the targets.
void Scene::DragWorldPointer()
{
    if (!m_input.GetMouseButton())
    {
        return;
    }
    auto targets = m_pointerTargets;
    for (auto& target : targets)
    {
        if (auto* h = target ? target->As<PointerHandler>() : nullptr)
        {
            h->OnPointerDrag();
        }
    }
}

void Scene::RunStarts()
{
    // The components still waiting last frame were on inactive nodes or switched off: until a node or a
    // component is switched (or one more comes), none of them can start.
    const StartsWaiting now{m_hierarchyVersion, m_enabledVersion, m_startQueue.size()};
    if (now == m_startsWaiting)
    {
        return;
    }
    // Taken out whole, so components put back below or added by a Start do not alter the vector
    // being walked.
    std::vector<Ref<Component>> queue = std::move(m_startQueue);
    m_startQueue.clear();
    for (auto& ref : queue)
    {
        Component* c = ref.Get();
        if (!c || c->m_started || c->m_destroyed)
        {
            continue;
        }
        if (!c->IsActiveAndEnabled())
        {
            m_startQueue.push_back(ref);
            continue;
        }
        c->m_started = true;
        c->Start();
    }
    // As the scene was before any Start ran: whatever those switched or added is looked at next frame.
    m_startsWaiting = {now.hierarchy, now.enabled, m_startQueue.size()};
}

void Scene::RunUpdates()
{
    // Components are freed only at the end of the frame, so each is still there; those added now wait a frame.
    const std::size_t count = m_updaters.size();
    bool withoutUpdate = false;
    // Goes by index up to a fixed count, since an Update that adds components may reallocate
    // m_updaters.
    for (std::size_t i = 0; i < count; ++i)
    {
        Component* c = m_updaters[i];
        if (c->m_started && !c->m_destroyed && c->IsActiveAndEnabled())
        {
            c->Update();
            withoutUpdate = withoutUpdate || !c->m_hasUpdate;
        }
    }
    // A component without its own Update said so the first time it ran; it is not asked again.
    if (withoutUpdate)
    {
        std::erase_if(m_updaters, [](const Component* c) { return !c->m_hasUpdate; });
    }
}

void Scene::RunInvokes()
{
    bool ended = false;
    for (std::size_t i = 0; i < m_invokes.size(); ++i)
    {
        Invocation& call = m_invokes[i];
        // A call added during this walk carries the current frame number, so its time starts to
        // run in the next frame.
        if (!call.action || call.beganFrame >= m_time.frameCount)
        {
            continue;
        }
        call.remaining -= m_time.deltaTime;
        // The tolerance absorbs rounding: 0.05 s requested in frame 10 at 60 frames per second is
        // due in frame 13, even if the subtractions leave a tiny remainder.
        if (call.remaining > 1e-5f)
        {
            continue;
        }
        // A call runs only if its owner is still there; an owner that went stays gone, so asking once it is due is
        // enough (and spares a look at every owner every frame).
        auto action = std::move(call.action);
        // The action now lives in a local, because running it may add calls and move the storage
        // under this entry. The null marks the entry for removal after the walk.
        call.action = nullptr;
        ended = true;
        // The cast holds because AddInvoke stores only component ids.
        const auto* owner = static_cast<const Component*>(Object::Resolve(call.owner));
        if (owner && !owner->m_destroyed)
        {
            action();
        }
    }
    if (ended)
    {
        std::erase_if(m_invokes, [](const Invocation& call) { return !call.action; });
    }
}

void Scene::DestroyPending()
{
    if (m_pendingNodeDestroy.empty() && m_pendingComponentDestroy.empty())
    {
        return;
    }
    // Both queues are moved out first, so a Destroy made from OnDestroy does not disturb these
    // walks. Components go before nodes, so one queued along with its node has left the node's
    // list and gets OnDestroy only once.
    auto components = std::move(m_pendingComponentDestroy);
    m_pendingComponentDestroy.clear();
    for (auto& ref : components)
    {
        if (Component* c = ref.Get())
        {
            c->OnDestroy();
            UnregisterComponent(*c);
            auto& list = c->m_node->m_components;
            std::erase_if(list, [c](const auto& owned) { return owned.get() == c; });
        }
    }
    auto nodes = std::move(m_pendingNodeDestroy);
    m_pendingNodeDestroy.clear();
    for (auto& ref : nodes)
    {
        // Null when an ancestor earlier in the queue has already taken this node with it.
        if (Node* n = ref.Get())
        {
            DestroyNow(*n);
        }
    }
}

// Children go first, over a copy because each unlinks itself from this node. Every component gets
// OnDestroy before any is unregistered, so siblings can still find each other there.
void Scene::DestroyNow(Node& node)
{
    for (Node* child : std::vector<Node*>(node.m_children))
    {
        DestroyNow(*child);
    }
    for (const auto& c : node.m_components)
    {
        c->m_destroyed = true;
        m_routines.StopAll(c->Id());
        c->OnDestroy();
    }
    for (const auto& c : node.m_components)
    {
        UnregisterComponent(*c);
    }
    m_tweens->Kill(node);
    if (node.m_parent)
    {
        node.m_parent->RemoveChild(&node);
    }
    else
    {
        RemoveRoot(node);
    }
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&node](const auto& owned) { return owned.get() == &node; });
    if (it != m_nodes.end())
    {
        // Swapping with the last entry avoids shifting the rest; the pop frees the node, so the
        // reference must not be used afterwards.
        std::swap(*it, m_nodes.back());
        m_nodes.pop_back();
    }
}

void Scene::ReloadIfRequested()
{
    if (!m_reloadRequested)
    {
        return;
    }
    // Cleared before building, so a reload requested by the builder is kept for the next frame.
    m_reloadRequested = false;
    for (Node* root : std::vector<Node*>(m_roots))
    {
        if (!root->m_persistent)
        {
            DestroyNow(*root);
        }
    }
    if (m_builder)
    {
        BuildNow();
    }
}

} // namespace tessera
