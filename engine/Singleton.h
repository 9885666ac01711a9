#pragma once

#include "engine/Node.h"
#include "engine/Scene.h"

namespace tessera
{

// A component that lives once per run: the first instance becomes `instance` and survives scene loads; a later
// duplicate removes its own node. Returns whether the candidate is the instance.
template <typename T> bool ClaimSingleton(Ref<T>& instance, T& candidate)
{
    if (instance && instance.Get() != &candidate)
    {
        candidate.GetScene().Destroy(candidate.GetNode());
        return false;
    }
    instance = &candidate;
    candidate.GetScene().DontDestroyOnLoad(candidate.GetNode());
    return true;
}

} // namespace tessera
