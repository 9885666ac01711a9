#include "engine/Component.h"

#include "engine/Node.h"
#include "engine/Scene.h"

namespace tessera
{

Scene& Component::GetScene() const
{
    return m_node->GetScene();
}

void Component::SetEnabled(bool enabled)
{
    if (m_enabled != enabled && m_node != nullptr)
    {
        ++GetScene().m_enabledVersion;
    }
    m_enabled = enabled;
}

bool Component::IsActiveAndEnabled() const
{
    return m_enabled && !m_destroyed && m_node->ActiveInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine)
{
    if (m_destroyed || !m_node->ActiveInHierarchy())
    {
        return {};
    }
    return GetScene().Routines().Start(Id(), std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle)
{
    GetScene().Routines().Stop(handle);
}

void Component::StopAllCoroutines()
{
    GetScene().Routines().StopAll(Id());
}

void Component::Invoke(std::function<void()> action, float seconds)
{
    GetScene().AddInvoke(*this, std::move(action), seconds);
}

} // namespace tessera
