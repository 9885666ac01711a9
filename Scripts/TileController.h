#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/Tween.h"

#include <optional>
#include <vector>

namespace tessera
{

class AudioManager;
class GameManager;

// Lets the player drag a tray stack over the board and drop it on an empty cell.
class TileController final : public Component, public PointerHandler, public TriggerHandler
{
public:
    static constexpr float kDragHeight = 3.0f;
    // A release that puts nothing down shakes the stack at its tray place, side to side and dying away.
    static constexpr float kRefusalSeconds = 0.35f;
    static constexpr float kRefusalWidth = 0.22f;
    static constexpr int kRefusalSwings = 3;
    // With reduced motion the shake is a small nudge: still there, so the refusal still reads.
    static constexpr float kCalmRefusalShare = 0.3f;

    Vec3 mOffset;
    Ref<Node> targetPos;
    Vec3 initialPos;
    bool isMouseDown = false;
    MaterialRef selectedGroundMat;
    MaterialRef groundMat;
    Ref<GameManager> m_gameManager;
    Ref<AudioManager> m_audioManager;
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
    bool OverTrayPlace() const;
    void SetCellMaterial(Node& cell, const MaterialRef& material);
    void RefuseDrop();
    void StopRefusal();

    Tween m_refusal;
};

} // namespace tessera
