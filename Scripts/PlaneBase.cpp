#include "Scripts/PlaneBase.h"

#include "Scripts/GameManager.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/SceneContract.h"
#include "Scripts/TilesHolder.h"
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
    if (m_planeManager)
    {
        m_planeManager->Model().SetLockLevel(m_index, level);
    }
}

// The one place where a cell and a stack are tied together or let go: the board's model, this cell's state and
// stack, and the stack's cell change together. As in the model, a stack stands on one cell and a cell holds one
// stack, so the stack this cell held and the cell the stack stood on are let go.
void PlaneBase::Hold(TilesHolder* holder)
{
    if (TilesHolder* old = m_tilesHolder.Get(); old && old != holder && old->groundTile == &GetNode())
    {
        old->groundTile.Reset();
    }
    PlaneBase* before = holder && holder->groundTile ? holder->groundTile->GetComponent<PlaneBase>() : nullptr;
    if (before && before != this && before->m_tilesHolder == holder)
    {
        before->m_tilesHolder.Reset();
        before->m_state = PlaneState::Empty;
    }
    m_tilesHolder = holder;
    m_state = holder ? PlaneState::Occupied : PlaneState::Empty;
    if (holder)
    {
        holder->groundTile = GetNode();
    }
    if (m_planeManager)
    {
        Board& board = m_planeManager->Model();
        if (holder)
        {
            board.Place(holder->Id(), m_index);
        }
        else
        {
            board.Free(m_index);
        }
    }
}

void PlaneBase::Reset()
{
    SetLockLevel(0);
    Hold(nullptr);
    if (auto* renderer = GetNode().GetComponent<MeshRenderer>(); renderer && m_gameManager)
    {
        renderer->material = m_gameManager->groundMat;
    }
}

} // namespace tessera
