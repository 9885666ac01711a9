#include "Scripts/PlaneBase.h"

#include "Scripts/GameManager.h"
#include "Scripts/SceneContract.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Ui.h"

namespace tessera
{

void PlaneBase::Awake()
{
    m_state = PlaneState::Empty;
    m_gameManager = GetScene().FindObjectOfType<GameManager>();
    // Each cell fades its own lock, so no two overlays share a material.
    if (m_lockBtn)
    {
        if (auto* image = m_lockBtn->GetComponent<Image>())
        {
            m_lockMat = CopyMaterial(image->material);
            image->material = m_lockMat;
        }
    }
    if (auto* renderer = GetNode().GetComponent<MeshRenderer>())
    {
        renderer->markMaterial = m_lockMat;
    }
}

void PlaneBase::SetLockLevel(int level)
{
    Node* overlay = m_lockBtn ? m_lockBtn->Parent() : nullptr;
    m_state = level != 0 ? PlaneState::Locked : PlaneState::Empty;
    if (overlay)
    {
        overlay->SetActive(level != 0);
    }
    // The board draws the padlock on the cell itself, where stacks in front hide it as they hide the cell.
    if (auto* renderer = GetNode().GetComponent<MeshRenderer>())
    {
        renderer->mark = level != 0 ? marks::kLock : MarkId{};
    }
    m_lockLevel = level;
}

void PlaneBase::Reset()
{
    SetLockLevel(0);
    m_tilesHolder.Reset();
    if (auto* renderer = GetNode().GetComponent<MeshRenderer>(); renderer && m_gameManager)
    {
        renderer->material = m_gameManager->groundMat;
    }
}

} // namespace tessera
