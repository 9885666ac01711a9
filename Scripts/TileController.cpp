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

void TileController::SetTarget(Node& cell)
{
    if (targetPos)
    {
        SetCellMaterial(*targetPos, groundMat);
    }
    targetPos = &cell;
    SetCellMaterial(cell, selectedGroundMat);
}

void TileController::OnTriggerEnter(Collider& other)
{
    auto* cell = other.GetNode().GetComponent<PlaneBase>();
    if (!cell)
    {
        return;
    }
    m_overlappedCells.emplace_back(cell->GetNode());
    if (cell->m_state == PlaneState::Empty && isMouseDown)
    {
        SetTarget(cell->GetNode());
    }
}

// A fast drag enters its cell and grazes a neighbour in the same frame, and the neighbour may be told last; when
// the stack then leaves the neighbour it is still over its cell, which is not entered again. So leaving the
// target hands it to the nearest empty cell the stack still overlaps.
void TileController::OnTriggerExit(Collider& other)
{
    auto* cell = other.GetNode().GetComponent<PlaneBase>();
    if (!cell)
    {
        return;
    }
    std::erase_if(m_overlappedCells, [cell](const Ref<Node>& overlapped) { return overlapped == &cell->GetNode(); });
    if (cell->m_state != PlaneState::Empty || targetPos != &cell->GetNode())
    {
        return;
    }
    targetPos.Reset();
    SetCellMaterial(cell->GetNode(), groundMat);
    if (Node* nearest = isMouseDown ? NearestOverlappedEmptyCell() : nullptr)
    {
        SetTarget(*nearest);
    }
}

Node* TileController::NearestOverlappedEmptyCell() const
{
    const Vec3 at = GetNode().WorldPosition();
    auto flatDistance = [at](const Node& cell)
    {
        const Vec3 d = cell.WorldPosition() - at;
        return d.x * d.x + d.z * d.z;
    };
    Node* nearest = nullptr;
    for (const Ref<Node>& overlapped : m_overlappedCells)
    {
        Node* cell = overlapped.Get();
        const auto* plane = cell ? cell->GetComponent<PlaneBase>() : nullptr;
        if (plane && plane->m_state == PlaneState::Empty && (!nearest || flatDistance(*cell) < flatDistance(*nearest)))
        {
            nearest = cell;
        }
    }
    return nearest;
}

void TileController::OnPointerUp()
{
    if (!m_gameManager)
    {
        return;
    }
    isMouseDown = false;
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
