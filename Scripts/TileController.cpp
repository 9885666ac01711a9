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
#include "engine/Bound.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Physics.h"

#include <cmath>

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
    m_gameManager->Events().stackLifted.Raise({GetNode()});
    StopRefusal();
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

bool TileController::OverTrayPlace() const
{
    const Vec3 d = GetNode().WorldPosition() - initialPos;
    return d.x * d.x + d.z * d.z < board::kCellCircumradius * board::kCellCircumradius;
}

void TileController::OnPointerUp()
{
    if (!m_gameManager)
    {
        return;
    }
    const bool wasHeld = isMouseDown;
    isMouseDown = false;
    m_gameManager->Events().stackReleased.Raise();
    // The cell lit earlier may have been filled since, by another stack a second press put down there.
    if (targetPos && targetPos->GetComponent<PlaneBase>()->m_state != PlaneState::Empty)
    {
        targetPos.Reset();
    }
    if (!targetPos)
    {
        // Let go over its own tray place, the stack was put back on purpose: that is no refusal.
        const bool refused = wasHeld && !OverTrayPlace();
        GetNode().SetWorldPosition(initialPos);
        if (refused)
        {
            RefuseDrop();
        }
        if (m_gameManager->m_tipsManager)
        {
            m_gameManager->m_tipsManager->StartTimer();
        }
        return;
    }
    SetEnabled(false);
    m_audioManager->PlayEffect(SoundId::TilePlace);
    m_gameManager->TilePlaced();
    Node& cellNode = *targetPos;
    auto* cell = cellNode.GetComponent<PlaneBase>();
    auto* holder = GetNode().GetComponent<TilesHolder>();
    GetNode().SetWorldPosition(cellNode.WorldPosition() + Vec3{0, board::kTileSpacing, 0});
    GetNode().SetParent(m_pool.Get(), true);
    cell->Hold(holder);
    holder->SetEnabled(true);
    GetNode().SetLayer(board::kStackLayer);
    SetCellMaterial(cellNode, groundMat);
    if (auto* spawner = GetScene().FindObjectOfType<TilesHolderSpawner>())
    {
        spawner->DecreaseTileHolderCount(*holder);
    }
    InvokeCallTilesHolder();
}

// The stack is back in its tray place at once; the shake around it and a short sound say that nothing was put
// down. It runs on real time, so a pause cannot leave the stack off its place.
void TileController::RefuseDrop()
{
    m_audioManager->PlayEffect(SoundId::TileReturn);
    const bool calm = m_gameManager && m_gameManager->GetSettings().ReducedMotion();
    const float width = kRefusalWidth * (calm ? kCalmRefusalShare : 1);
    m_refusal = GetScene()
                    .Tweens()
                    .Float(GetNode(), 0, 1, kRefusalSeconds,
                           Bound(*this,
                                 [width](TileController& self, float t)
                                 {
                                     const float swing = std::sin(2 * kPi * kRefusalSwings * t) * (1 - t);
                                     self.GetNode().SetWorldPosition(self.initialPos + Vec3{width * swing, 0, 0});
                                 }))
                    .SetEase(Ease::Linear)
                    .SetUpdate(true);
}

void TileController::StopRefusal()
{
    if (m_refusal.IsActive())
    {
        m_refusal.Kill();
        GetNode().SetWorldPosition(initialPos);
    }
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
