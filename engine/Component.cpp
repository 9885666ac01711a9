#include "engine/Component.h"

#include "engine/Node.h"
#include "engine/Scene.h"

#include <limits>
#include <unordered_map>
#include <vector>

namespace tessera
{

// For one type of component, where in such a component each cast type lies (as an offset from the component), by
// cast place: the same for every component of that type, so found by one dynamic_cast.
struct detail::CastTable
{
    static constexpr std::ptrdiff_t kNotOne = std::numeric_limits<std::ptrdiff_t>::min();
    std::vector<std::ptrdiff_t> offsets;
};

namespace
{

// Components live on the main thread; these are therefore unguarded.
std::vector<void* (*)(Component&)>& CastTypes()
{
    static std::vector<void* (*)(Component&)> casts;
    return casts;
}

// By the type's own record: should a type have two, each holds the same offsets.
detail::CastTable& CastTableOf(const std::type_info& type)
{
    static std::unordered_map<const std::type_info*, detail::CastTable> tables;
    return tables[&type];
}

} // namespace

std::size_t Component::AddCastType(Cast cast)
{
    CastTypes().push_back(cast);
    return CastTypes().size() - 1;
}

void Component::TakeCastTable()
{
    m_casts = &CastTableOf(typeid(*this));
}

void* Component::AsTypeAt(std::size_t place)
{
    if (m_casts == nullptr)
    {
        // Not yet attached, so perhaps not whole either.
        return CastTypes()[place](*this);
    }
    std::vector<std::ptrdiff_t>& offsets = m_casts->offsets;
    char* self = reinterpret_cast<char*>(this);
    while (offsets.size() <= place)
    {
        void* t = CastTypes()[offsets.size()](*this);
        offsets.push_back(t ? static_cast<char*>(t) - self : detail::CastTable::kNotOne);
    }
    return offsets[place] == detail::CastTable::kNotOne ? nullptr : self + offsets[place];
}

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
