#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Render.h"

#include <optional>
#include <vector>

namespace tessera
{

class GameManager;

// Lets the player drag a tray stack over the board and drop it on an empty cell.
class TileController final : public Component, public PointerHandler, public TriggerHandler
{
public:
    static constexpr float kDragHeight = 3.0f;

    Vec3 mOffset;
    Ref<Node> targetPos;
    Vec3 initialPos;
    bool isMouseDown = false;
    MaterialRef selectedGroundMat;
    MaterialRef groundMat;
    Ref<GameManager> m_gameManager;
    Ref<Node> m_pool;
    float m_boardHeight = 0;
    // The cells the stack overlaps now, in the order it entered them.
    std::vector<Ref<Node>> m_overlappedCells;

    void Start() override;
    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    std::optional<Vec3> GetMouseAsWorldPoint() const;
    Vec3 GripPoint(Vec2 pointer) const;
    void InvokeCallTilesHolder();
    void SetTarget(Node& cell);
    Node* NearestOverlappedEmptyCell() const;
    void SetCellMaterial(Node& cell, const MaterialRef& material);
};

} // namespace tessera
