#pragma once

#include "engine/Math.h"
#include "engine/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessera
{

class Component;
class Scene;

// A named object of the scene tree with a transform, owned by its scene; it owns its components.
class Node final : public Object
{
public:
    Node(Scene& scene, std::string name);
    ~Node() override;

    Scene& GetScene() const { return *m_scene; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Activation. Deactivating a node stops the routines of every component that it makes inactive.
    bool ActiveSelf() const { return m_active; }
    bool ActiveInHierarchy() const
    {
        return m_activeVersion == *m_hierarchyVersion ? m_activeInHierarchy : RefreshActiveInHierarchy();
    }
    void SetActive(bool active);

    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    // Hierarchy.
    Node* Parent() const { return m_parent; }
    const std::vector<Node*>& Children() const { return m_children; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Node* Child(int index) const { return m_children[static_cast<std::size_t>(index)]; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetParent(Node* parent, bool keepWorldPosition = true);
    bool IsDescendantOf(const Node& ancestor) const;
    // The direct child with that name, active or not.
    Node* FindChild(const std::string& name) const;

    // Transform: local values relative to the parent; rotation as Euler degrees.
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p) { Assign(m_localPosition, p); }
    Vec3 LocalEulerAngles() const { return m_localEuler; }
    void SetLocalEulerAngles(Vec3 e) { Assign(m_localEuler, e); }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s) { Assign(m_localScale, s); }
    Mat4 LocalMatrix() const;
    Mat4 WorldMatrix() const;
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    // Whether this node or one of its parents moved, turned, scaled or changed parent after the scene's transform
    // version was `version` (Scene::Changes().transforms).
    bool MovedSince(std::uint64_t version) const
    {
        for (const Node* n = this; n != nullptr; n = n->m_parent)
        {
            if (n->m_movedAt > version)
            {
                return true;
            }
        }
        return false;
    }

    // Components.
    template <typename T, typename... Args> T& AddComponent(Args&&... args);
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    bool IsDestroyed() const { return m_destroyed; }

private:
    friend class Scene;
    Component& Attach(std::unique_ptr<Component> component);
    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    void StopRoutinesOfInactiveSubtree();
    bool RefreshActiveInHierarchy() const;
    Vec3 ApplyLocalTransform(Vec3 p) const;
    const Mat4& LocalRotation() const;
    void RemoveChild(Node* child);
    // Every change of a local transform counts in the scene's transform version.
    void Assign(Vec3& field, Vec3 value)
    {
        if (!(field == value))
        {
            MarkMoved();
        }
        field = value;
    }
    void MarkMoved() { m_movedAt = ++*m_transformVersion; }

    Scene* m_scene;
    const std::uint64_t* m_hierarchyVersion; // the scene's
    std::uint64_t* m_transformVersion;       // the scene's
    std::uint64_t m_movedAt = 0;             // the scene's transform version at this node's last move
    std::string m_name;
    bool m_active = true;
    bool m_destroyed = false;
    bool m_persistent = false;
    int m_layer = 0;
    Node* m_parent = nullptr;
    // ActiveInHierarchy as of the scene's hierarchy version in m_activeVersion: asked for every component each frame.
    mutable std::uint64_t m_activeVersion = 0;
    mutable bool m_activeInHierarchy = true;
    std::vector<Node*> m_children;
    Vec3 m_localPosition;
    Vec3 m_localEuler;
    Vec3 m_localScale{1, 1, 1};
    // The rotation matrix of m_rotationAngles: a rotated parent turns its whole subtree's points every frame.
    mutable bool m_rotationCached = false;
    mutable Vec3 m_rotationAngles;
    mutable Mat4 m_rotation;
    std::vector<std::unique_ptr<Component>> m_components;
};

} // namespace tessera

#include "engine/Component.h"

namespace tessera
{

template <typename T, typename... Args> T& Node::AddComponent(Args&&... args)
{
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <typename T> T* Node::GetComponent() const
{
    for (const auto& c : m_components)
    {
        if (auto* t = c->template As<T>(); t && !c->IsDestroyed())
        {
            return t;
        }
    }
    return nullptr;
}

template <typename T> std::vector<T*> Node::GetComponents() const
{
    std::vector<T*> out;
    for (const auto& c : m_components)
    {
        if (auto* t = c->template As<T>(); t && !c->IsDestroyed())
        {
            out.push_back(t);
        }
    }
    return out;
}

template <typename T> void Node::CollectInChildren(std::vector<T*>& out, bool includeInactive) const
{
    if (!includeInactive && !m_active)
    {
        return;
    }
    for (const auto& c : m_components)
    {
        if (auto* t = c->template As<T>(); t && !c->IsDestroyed())
        {
            out.push_back(t);
        }
    }
    for (const Node* child : m_children)
    {
        child->CollectInChildren(out, includeInactive);
    }
}

template <typename T> std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    if (includeInactive || ActiveInHierarchy())
    {
        CollectInChildren(out, includeInactive);
    }
    return out;
}

template <typename T> T* Node::GetComponentInChildren(bool includeInactive) const
{
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace tessera
