#include "Scripts/TileController.h"

#include "Scripts/AudioManager.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlaneBase.h"
#include "Scripts/PlaneManager.h"
#include "Scripts/SceneContract.h"
#include "Scripts/TilesHolder.h"
#include "Scripts/TilesHolderChecker.h"
#include "Scripts/TilesHolderSpawner.h"
#include "Scripts/TipsManager.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Physics.h"

namespace tessera
{

void TileController::Start()
{
    m_gameManager = GetScene().FindObjectOfType<GameManager>();
    m_pool = m_gameManager->m_holdersPool;
    selectedGroundMat = m_gameManager->selectedGroundMat;
    groundMat = m_gameManager->groundMat;
    initialPos = GetNode().WorldPosition();
    m_boardHeight = m_gameManager->m_planeManager->m_planes.front()->GetNode().WorldPosition().y;
}

// The point of the board under the pointer. The stack follows it in x and z, so it hangs over the cell under
// the pointer, and at the drag height it shows on screen above the pointer, beside the finger, not under it.
std::optional<Vec3> TileController::GetMouseAsWorldPoint() const
{
    return GetScene().MainCamera()->ScreenPointOnPlane(GetScene().GetInput().MousePosition(), m_boardHeight);
}

// Where the press ray meets the stack's own collider. Gripped there, the stack's centre stays within the
// collider's radius of the point under the pointer, wherever on the stack the player pressed.
Vec3 TileController::GripPoint(Vec2 pointer) const
{
    Ray ray = GetScene().MainCamera()->ScreenPointToRay(pointer);
    const auto* collider = GetNode().GetComponent<Collider>();
    std::optional<float> distance = collider ? collider->Raycast(ray) : std::nullopt;
    return distance ? ray.origin + ray.direction * *distance : GetNode().WorldPosition();
}

void TileController::OnPointerDown()
{
    // A controller attached this frame has not taken its tray place yet (first-frame set-up): no drag before it.
    if (!m_gameManager || m_gameManager->m_isGamePaused)
    {
        return;
    }
    isMouseDown = true;
    mOffset = GetNode().WorldPosition() - GripPoint(GetScene().GetInput().MousePosition());
    m_gameManager->StopTipsTimer();
}

void TileController::OnPointerDrag()
{
    std::optional<Vec3> p = GetMouseAsWorldPoint();
    if (!isMouseDown || !p)
    {
        return;
    }
    GetNode().SetWorldPosition({p->x + mOffset.x, kDragHeight, p->z + mOffset.z});
}

void TileController::SetCellMaterial(Node& cell, const MaterialRef& material)
{
    if (auto* renderer = cell.GetComponent<MeshRenderer>())
    {
        renderer->material = material;
    }
}

void TileController::OnTriggerEnter(Collider& other)
{
    auto* cell = other.GetNode().GetComponent<PlaneBase>();
    if (!cell || cell->m_state != PlaneState::Empty || !isMouseDown)
    {
        return;
    }
    if (targetPos)
    {
        SetCellMaterial(*targetPos, groundMat);
    }
    targetPos = &cell->GetNode();
    SetCellMaterial(cell->GetNode(), selectedGroundMat);
}

void TileController::OnTriggerExit(Collider& other)
{
    auto* cell = other.GetNode().GetComponent<PlaneBase>();
    if (cell && cell->m_state == PlaneState::Empty && targetPos == &cell->GetNode())
    {
        targetPos.Reset();
        SetCellMaterial(cell->GetNode(), groundMat);
    }
}

void TileController::OnPointerUp()
{
    if (!m_gameManager)
    {
        return;
    }
    isMouseDown = false;
    // The cell lit earlier may have been filled since, by another stack a second press put down there.
    if (targetPos && targetPos->GetComponent<PlaneBase>()->m_state != PlaneState::Empty)
    {
        targetPos.Reset();
    }
    if (!targetPos)
    {
        GetNode().SetWorldPosition(initialPos);
        if (m_gameManager->m_tipsManager)
        {
            m_gameManager->m_tipsManager->StartTimer();
        }
        return;
    }
    SetEnabled(false);
    AudioManager::PlayEffect("TilePlace");
    m_gameManager->TilePlaced();
    Node& cellNode = *targetPos;
    auto* cell = cellNode.GetComponent<PlaneBase>();
    auto* holder = GetNode().GetComponent<TilesHolder>();
    GetNode().SetWorldPosition(cellNode.WorldPosition() + Vec3{0, board::kTileSpacing, 0});
    GetNode().SetParent(m_pool.Get(), true);
    cell->m_state = PlaneState::Occupied;
    cell->m_tilesHolder = holder;
    holder->groundTile = &cellNode;
    holder->SetEnabled(true);
    GetNode().SetLayer(board::kStackLayer);
    SetCellMaterial(cellNode, groundMat);
    if (auto* spawner = GetScene().FindObjectOfType<TilesHolderSpawner>())
    {
        spawner->DecreaseTileHolderCount(*holder);
    }
    InvokeCallTilesHolder();
}

void TileController::InvokeCallTilesHolder()
{
    if (auto* checker = GetScene().FindObjectOfType<TilesHolderChecker>())
    {
        checker->CheckOneTilesHolder(*GetNode().GetComponent<TilesHolder>());
    }
    GetScene().Destroy(*this);
}

} // namespace tessera
