#include "engine/Routine.h"

#include <algorithm>

namespace tessera
{

namespace
{
// A seconds wait ends when the elapsed time reaches its duration within this tolerance, so that
// 0.05 s at 60 frames per second is exactly three frames.
constexpr float kWaitEpsilon = 1e-5f;
} // namespace

RoutineScheduler::~RoutineScheduler()
{
    Clear();
}

void RoutineScheduler::Clear()
{
    for (auto& state : m_routines)
    {
        if (state->handle)
        {
            state->handle.destroy();
            state->handle = nullptr;
        }
        state->finished = true;
    }
    m_routines.clear();
}

RoutineHandle RoutineScheduler::Start(ObjectId owner, Routine routine)
{
    auto state = std::make_shared<RoutineState>();
    state->scheduler = this;
    state->self = state;
    state->owner = owner;
    state->handle = routine.Release();
    state->handle.promise().state = state.get();
    state->beganFrame = m_frameCount;
    m_routines.push_back(state);
    Resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle)
{
    if (handle.State())
    {
        Stop(*handle.State());
    }
}

void RoutineScheduler::StopAll(ObjectId owner)
{
    // Stopping may resume nothing at once, so a plain walk over a snapshot is safe.
    std::vector<std::shared_ptr<RoutineState>> owned;
    for (auto& state : m_routines)
    {
        if (state->owner == owner && !state->finished)
        {
            owned.push_back(state);
        }
    }
    for (auto& state : owned)
    {
        Stop(*state);
    }
}

void RoutineScheduler::Stop(RoutineState& state)
{
    if (state.finished)
    {
        return;
    }
    if (state.running)
    {
        // A routine that stops itself (directly or through a call it makes) ends at its next wait.
        state.stopped = true;
        return;
    }
    Finish(state);
}

void RoutineScheduler::Finish(RoutineState& state)
{
    state.finished = true;
    state.until = nullptr;
    if (state.handle)
    {
        Routine::Handle handle = state.handle;
        state.handle = nullptr;
        handle.destroy();
    }
    // Routines waiting for this one continue in the next routine phase.
    for (auto& weakWaiter : state.waiters)
    {
        if (auto waiter = weakWaiter.lock(); waiter && !waiter->finished && waiter->wait == WaitKind::Routine)
        {
            waiter->wait = WaitKind::None;
        }
    }
    state.waiters.clear();
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state)
{
    state->wait = WaitKind::None;
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (state->stopped)
    {
        Finish(*state);
        return;
    }
    if (state->handle.done())
    {
        // A routine that ends by itself lets the routines waiting for it continue at once, in this frame.
        std::vector<std::weak_ptr<RoutineState>> waiters = std::move(state->waiters);
        state->waiters.clear();
        Finish(*state);
        for (auto& weakWaiter : waiters)
        {
            if (auto waiter = weakWaiter.lock(); waiter && !waiter->finished && !waiter->running)
            {
                Resume(waiter);
            }
        }
    }
}

void RoutineScheduler::BeginWait(RoutineState& state, WaitKind kind, float seconds)
{
    state.wait = kind;
    state.duration = seconds;
    state.elapsed = 0;
    state.beganFrame = m_frameCount;
}

bool RoutineScheduler::IsWaitOver(RoutineState& state, float deltaTime, float unscaledDeltaTime)
{
    if (state.beganFrame >= m_frameCount && state.wait != WaitKind::None)
    {
        return false;
    }
    switch (state.wait)
    {
    case WaitKind::None:
    case WaitKind::Frame:
        return true;
    case WaitKind::ScaledSeconds:
        state.elapsed += deltaTime;
        return state.elapsed + kWaitEpsilon >= state.duration;
    case WaitKind::RealSeconds:
        state.elapsed += unscaledDeltaTime;
        return state.elapsed + kWaitEpsilon >= state.duration;
    case WaitKind::Until:
        return state.until && state.until();
    case WaitKind::Routine:
        return false;
    }
    return false;
}

void RoutineScheduler::Advance(float deltaTime, float unscaledDeltaTime)
{
    // Routines started during this phase are appended and seen by this walk, but their waits began in
    // this frame and do not end before the next one.
    for (std::size_t i = 0; i < m_routines.size(); ++i)
    {
        std::shared_ptr<RoutineState> state = m_routines[i];
        if (state->finished || state->running)
        {
            continue;
        }
        if (IsWaitOver(*state, deltaTime, unscaledDeltaTime))
        {
            Resume(state);
        }
    }
    std::erase_if(m_routines, [](const auto& state) { return state->finished; });
}

std::size_t RoutineScheduler::RunningCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_routines.begin(), m_routines.end(), [](const auto& s) { return !s->finished; }));
}

} // namespace tessera
