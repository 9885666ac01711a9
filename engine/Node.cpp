/*
 * Keeps the scene tree and its transforms: switching nodes on and off, moving them between
 * parents, and converting between local and world space. World values are not stored but worked
 * out by walking up the parents. Changes raise counters in the scene: a new hierarchy version
 * makes the cached active states stale at once, and a new transform version is stamped on the node
 * that moved. When a subtree turns inactive, its components' routines are stopped too.
 */
#include "engine/Node.h"

#include "engine/Scene.h"

#include <algorithm>
#include <cstring>

namespace tessera
{

Node::Node(Scene& scene, std::string name)
    : m_scene(&scene), m_hierarchyVersion(&scene.m_hierarchyVersion), m_transformVersion(&scene.m_transformVersion),
      m_name(std::move(name))
{
}

Node::~Node() = default;

bool Node::RefreshActiveInHierarchy() const
{
    // Asking the parent refreshes stale ancestors on the way, so a sibling asked next finds the
    // parent's answer cached.
    m_activeInHierarchy = m_active && (!m_parent || m_parent->ActiveInHierarchy());
    m_activeVersion = *m_hierarchyVersion;
    return m_activeInHierarchy;
}

void Node::SetActive(bool active)
{
    if (m_active == active)
    {
        return;
    }
    // Read before the switch changes: below an inactive parent the subtree was inactive already,
    // so nothing needs stopping.
    bool wasActive = ActiveInHierarchy();
    m_active = active;
    ++m_scene->m_hierarchyVersion;
    if (wasActive && !active)
    {
        StopRoutinesOfInactiveSubtree();
    }
}

void Node::StopRoutinesOfInactiveSubtree()
{
    for (const auto& c : m_components)
    {
        m_scene->Routines().StopAll(c->Id());
    }
    for (Node* child : m_children)
    {
        // A child that is itself switched off was inactive before, and so was everything below it.
        if (child->m_active)
        {
            child->StopRoutinesOfInactiveSubtree();
        }
    }
}

int Node::SiblingIndex() const
{
    const auto& siblings = m_parent ? m_parent->m_children : m_scene->Roots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

void Node::SetSiblingIndex(int index)
{
    auto& siblings = m_parent ? m_parent->m_children : m_scene->m_roots;
    std::erase(siblings, this);
    // Clamped after the removal, when size() is the last place: of three siblings, index 5 becomes
    // 2.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

bool Node::IsDescendantOf(const Node& ancestor) const
{
    for (const Node* n = m_parent; n; n = n->m_parent)
    {
        if (n == &ancestor)
        {
            return true;
        }
    }
    return false;
}

Node* Node::FindChild(const std::string& name) const
{
    for (Node* child : m_children)
    {
        if (child->m_name == name)
        {
            return child;
        }
    }
    return nullptr;
}

void Node::RemoveChild(Node* child)
{
    std::erase(m_children, child);
}

// A null parent makes the node a root. The parent must not be this node or one below it, since the
// walks up the tree end only at a null parent.
void Node::SetParent(Node* parent, bool keepWorldPosition)
{
    if (parent == m_parent)
    {
        return;
    }
    bool wasActive = ActiveInHierarchy();
    Vec3 world = WorldPosition();
    if (m_parent)
    {
        m_parent->RemoveChild(this);
    }
    else
    {
        m_scene->RemoveRoot(*this);
    }
    m_parent = parent;
    ++m_scene->m_hierarchyVersion;
    // A new parent places the node anew even where its local transform stays.
    MarkMoved();
    if (parent)
    {
        parent->m_children.push_back(this);
    }
    else
    {
        m_scene->AddRoot(*this);
    }
    // Only the position is kept: local rotation and scale stay as they are and now act under the
    // new parent.
    if (keepWorldPosition)
    {
        SetWorldPosition(world);
    }
    if (wasActive && !ActiveInHierarchy())
    {
        StopRoutinesOfInactiveSubtree();
    }
}

Mat4 Node::LocalMatrix() const
{
    return Mat4::Trs(m_localPosition, m_localEuler, m_localScale);
}

Mat4 Node::WorldMatrix() const
{
    return m_parent ? m_parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 Node::ApplyLocalTransform(Vec3 p) const
{
    // Most nodes are not rotated: skip the matrices for them.
    Vec3 scaled{p.x * m_localScale.x, p.y * m_localScale.y, p.z * m_localScale.z};
    if (m_localEuler.x == 0 && m_localEuler.y == 0 && m_localEuler.z == 0)
    {
        return m_localPosition + scaled;
    }
    return m_localPosition + LocalRotation().TransformVector(scaled);
}

const Mat4& Node::LocalRotation() const
{
    // Compared bit for bit, so that a turn to -0 degrees rebuilds the matrix just as the angles ask.
    if (!m_rotationCached || std::memcmp(&m_rotationAngles, &m_localEuler, sizeof(Vec3)) != 0)
    {
        m_rotation = Mat4::RotationEuler(m_localEuler);
        m_rotationAngles = m_localEuler;
        m_rotationCached = true;
    }
    return m_rotation;
}

Vec3 Node::TransformPoint(Vec3 local) const
{
    Vec3 p = ApplyLocalTransform(local);
    for (const Node* n = m_parent; n; n = n->m_parent)
    {
        p = n->ApplyLocalTransform(p);
    }
    return p;
}

Vec3 Node::WorldPosition() const
{
    // The node's own rotation and scale do not move its origin, so the walk starts with its
    // parent.
    Vec3 p = m_localPosition;
    for (const Node* n = m_parent; n; n = n->m_parent)
    {
        p = n->ApplyLocalTransform(p);
    }
    return p;
}

void Node::SetWorldPosition(Vec3 p)
{
    if (!m_parent)
    {
        Assign(m_localPosition, p);
        return;
    }
    bool plain = true;
    for (const Node* n = m_parent; n && plain; n = n->m_parent)
    {
        plain = n->m_localEuler == Vec3{};
    }
    if (!plain)
    {
        Assign(m_localPosition, m_parent->WorldMatrix().Inverse().TransformPoint(p));
        return;
    }
    // Without rotations the parents only offset and scale.
    Vec3 origin = m_parent->WorldPosition();
    Vec3 scale = m_parent->LossyScale();
    // With the parent's origin at x = 10 and a scale of 2, world x = 14 becomes (14 - 10) / 2 = 2.
    // On an axis scaled to zero no local value makes a difference, so 0 is taken.
    auto divide = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    Assign(m_localPosition,
           {divide(p.x - origin.x, scale.x), divide(p.y - origin.y, scale.y), divide(p.z - origin.z, scale.z)});
}

Vec3 Node::LossyScale() const
{
    Vec3 s = m_localScale;
    for (const Node* n = m_parent; n; n = n->m_parent)
    {
        // Multiplied axis by axis, leaving rotations out, so below a rotated and unevenly scaled
        // parent this is not the exact world scale.
        s = {s.x * n->m_localScale.x, s.y * n->m_localScale.y, s.z * n->m_localScale.z};
    }
    return s;
}

Component& Node::Attach(std::unique_ptr<Component> component)
{
    Component& c = *component;
    // The node and cast table are set before the scene hears of the component, so that its
    // GetScene and casts work from then on. The table is looked up by typeid, which needs the
    // fully constructed object.
    c.m_node = this;
    c.TakeCastTable();
    m_components.push_back(std::move(component));
    m_scene->RegisterComponent(c);
    return c;
}

} // namespace tessera
