#pragma once

#include "engine/Math.h"
#include "engine/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace tessera
{

class Node;

enum class Ease
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
};

float Evaluate(Ease ease, float t);

struct TweenState
{
    ObjectId target;
    float duration = 0;
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool killed = false;
    bool completed = false;
    long createdFrame = 0;
    std::function<void(float)> apply; // eased progress 0..1
    std::vector<std::function<void()>> onComplete;
};

// A started tween, configured fluently: tweens.Scale(node, {1, 1, 1}, 0.5f).SetUpdate(true).OnComplete(...)
class Tween
{
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : m_state(std::move(state)) {}

    Tween& SetEase(Ease ease)
    {
        m_state->ease = ease;
        return *this;
    }
    // true: runs on unscaled (real) time, unaffected by pausing.
    Tween& SetUpdate(bool unscaled)
    {
        m_state->unscaled = unscaled;
        return *this;
    }
    Tween& OnComplete(std::function<void()> action)
    {
        m_state->onComplete.push_back(std::move(action));
        return *this;
    }
    void Kill()
    {
        if (m_state)
        {
            m_state->killed = true;
        }
    }
    bool IsActive() const { return m_state && !m_state->killed && !m_state->completed; }

private:
    std::shared_ptr<TweenState> m_state;
};

// Tweens bound to their target node. They advance after the routines, keep running on inactive nodes, and
// die silently with their target.
class TweenManager
{
public:
    explicit TweenManager(const long& frameCount) : m_frameCount(frameCount) {}

    Tween Move(Node& node, Vec3 worldTarget, float duration);
    Tween MoveX(Node& node, float worldX, float duration);
    Tween LocalMove(Node& node, Vec3 localTarget, float duration);
    Tween LocalMoveY(Node& node, float localY, float duration);
    // A parabolic arc of the given height above the straight path, repeated numJumps times.
    Tween LocalJump(Node& node, Vec3 localTarget, float jumpPower, int numJumps, float duration);
    // Angles are interpolated as numbers, so 0 -> 360 is one full turn.
    Tween LocalRotate(Node& node, Vec3 eulerTarget, float duration);
    Tween Scale(Node& node, Vec3 target, float duration);
    Tween Float(Node& node, float from, float to, float duration, std::function<void(float)> setter);

    // Removes the node's tweens without running their completion actions.
    int Kill(const Node& node);
    void Advance(float deltaTime, float unscaledDeltaTime);
    std::size_t ActiveCount() const { return m_tweens.size(); }

private:
    Tween Add(Node& node, float duration, std::function<void(float)> apply);

    const long& m_frameCount;
    std::vector<std::shared_ptr<TweenState>> m_tweens;
};

} // namespace tessera
