#include "Scripts/AdsManager.h"

#include "engine/Node.h"
#include "engine/Scene.h"

namespace tessera
{

Ref<AdsManager> AdsManager::Instance;

void AdsManager::Awake()
{
    if (Instance && Instance.Get() != this)
    {
        GetScene().Destroy(GetNode());
        return;
    }
    Instance = this;
    GetScene().DontDestroyOnLoad(GetNode());
}

} // namespace tessera
