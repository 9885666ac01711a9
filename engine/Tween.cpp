/*
 * Animates nodes by calling a stored setter with eased progress each frame. The factory methods
 * capture their start value at the call and hand a closure to Add, which puts a state shared with
 * the returned handle in the list. Advance then ages each state, runs its closure and completion
 * actions, and lastly erases the finished ones. Killing only sets a flag, so a killed tween stays
 * listed until that final step.
 */
#include "engine/Tween.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace tessera
{

namespace
{
// Absorbs rounding in summed frame times: at 0.499995 of 0.5 seconds a tween counts as done
// instead of taking one more frame.
constexpr float kTimeEpsilon = 1e-5f;
} // namespace

// Progress is clamped first, and each curve runs from 0 to 1 up to rounding. OutBack exceeds 1 on
// the way (about 1.09 at t = 0.5), so setters must cope with that.
float Evaluate(Ease ease, float t)
{
    t = Clamp01(t);
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        // The halves meet at 0.5: 2 * 0.25 on the left, 1 - 1 / 2 on the right.
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::OutBack:
    {
        constexpr float c1 = 1.70158f;
        constexpr float c3 = c1 + 1;
        return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    }
    return t;
}

Tween TweenManager::Add(Node& node, float duration, std::function<void(float)> apply)
{
    auto state = std::make_shared<TweenState>();
    state->target = node.Id();
    state->duration = duration;
    // Advance compares this with the live frame counter: a tween made in frame 10 first moves in
    // frame 11, which leaves time to configure it through the handle.
    state->createdFrame = m_frameCount;
    state->apply = std::move(apply);
    m_tweens.push_back(state);
    return Tween(state);
}

Tween TweenManager::Move(Node& node, Vec3 worldTarget, float duration)
{
    Vec3 from = node.WorldPosition();
    Ref<Node> ref(node);
    // The closure dereferences the Ref unchecked, relying on Advance to resolve the target just
    // before calling it.
    return Add(node, duration,
               [ref, from, worldTarget](float t) { ref->SetWorldPosition(Lerp(from, worldTarget, t)); });
}

Tween TweenManager::MoveX(Node& node, float worldX, float duration)
{
    float from = node.WorldPosition().x;
    Ref<Node> ref(node);
    return Add(node, duration,
               [ref, from, worldX](float t)
               {
                   // Reads the position afresh so that changes to y and z made by others during
                   // the tween survive.
                   Vec3 p = ref->WorldPosition();
                   p.x = Lerp(from, worldX, t);
                   ref->SetWorldPosition(p);
               });
}

Tween TweenManager::LocalMove(Node& node, Vec3 localTarget, float duration)
{
    Vec3 from = node.LocalPosition();
    Ref<Node> ref(node);
    return Add(node, duration,
               [ref, from, localTarget](float t) { ref->SetLocalPosition(Lerp(from, localTarget, t)); });
}

Tween TweenManager::LocalMoveY(Node& node, float localY, float duration)
{
    float from = node.LocalPosition().y;
    Ref<Node> ref(node);
    return Add(node, duration,
               [ref, from, localY](float t)
               {
                   Vec3 p = ref->LocalPosition();
                   p.y = Lerp(from, localY, t);
                   ref->SetLocalPosition(p);
               });
}

Tween TweenManager::LocalJump(Node& node, Vec3 localTarget, float jumpPower, int numJumps, float duration)
{
    Vec3 from = node.LocalPosition();
    Ref<Node> ref(node);
    int jumps = std::max(1, numJumps);
    return Add(node, duration,
               [ref, from, localTarget, jumpPower, jumps](float t)
               {
                   // With 2 jumps, t = 0.75 gives phase 0.5, the top of the second arc, where 4 *
                   // 0.5 * 0.5 = 1 adds the full jumpPower.
                   float phase = std::fmod(t * static_cast<float>(jumps), 1.0f);
                   // Eased progress can pass 1 before the end; no further arc begins there.
                   if (t >= 1)
                   {
                       phase = 0;
                   }
                   Vec3 p = Lerp(from, localTarget, t);
                   p.y += jumpPower * 4 * phase * (1 - phase);
                   ref->SetLocalPosition(p);
               });
}

Tween TweenManager::LocalRotate(Node& node, Vec3 eulerTarget, float duration)
{
    // Angles are read back in [0, 360), so a tile that has already turned once turns again.
    auto wrap = [](float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); };
    Vec3 e = node.LocalEulerAngles();
    // Only the start is wrapped, not the target: -90 becomes 270, so a target of 360 is a quarter
    // turn forward.
    Vec3 from{wrap(e.x), wrap(e.y), wrap(e.z)};
    Ref<Node> ref(node);
    return Add(node, duration,
               [ref, from, eulerTarget](float t) { ref->SetLocalEulerAngles(Lerp(from, eulerTarget, t)); });
}

Tween TweenManager::Scale(Node& node, Vec3 target, float duration)
{
    Vec3 from = node.LocalScale();
    Ref<Node> ref(node);
    return Add(node, duration, [ref, from, target](float t) { ref->SetLocalScale(Lerp(from, target, t)); });
}

Tween TweenManager::Float(Node& node, float from, float to, float duration, std::function<void(float)> setter)
{
    // The node serves only as the lifetime: the setter stops being called once it is gone.
    return Add(node, duration, [from, to, setter = std::move(setter)](float t) { setter(Lerp(from, to, t)); });
}

int TweenManager::Kill(const Node& node)
{
    int killed = 0;
    for (auto& tween : m_tweens)
    {
        if (tween->target == node.Id() && !tween->killed && !tween->completed)
        {
            // Erasing here would shift the indices Advance is walking when a setter or completion
            // action calls this.
            tween->killed = true;
            ++killed;
        }
    }
    return killed;
}

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime)
{
    // Completion actions may start and kill tweens; new ones join the list and wait for the next frame.
    for (std::size_t i = 0; i < m_tweens.size(); ++i)
    {
        // Holds its own reference, since a callback that adds a tween can reallocate the list.
        std::shared_ptr<TweenState> tween = m_tweens[i];
        if (tween->killed || tween->createdFrame >= m_frameCount)
        {
            continue;
        }
        if (!Object::Resolve(tween->target))
        {
            tween->killed = true;
            continue;
        }
        tween->elapsed += tween->unscaled ? unscaledDeltaTime : deltaTime;
        bool done = tween->elapsed + kTimeEpsilon >= tween->duration;
        // The last step uses exactly 1, however far the frame overshot, and a zero duration never
        // reaches the division.
        float t = done || tween->duration <= 0 ? 1.0f : tween->elapsed / tween->duration;
        tween->apply(Evaluate(tween->ease, t));
        // The setter may have killed this tween, in which case its completion actions are skipped.
        if (done && !tween->killed)
        {
            // Set before the actions run, so they see this tween as inactive and Kill does not
            // count it.
            tween->completed = true;
            for (auto& action : tween->onComplete)
            {
                action();
            }
        }
    }
    std::erase_if(m_tweens, [](const auto& t) { return t->killed || t->completed; });
}

} // namespace tessera
