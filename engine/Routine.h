#pragma once

#include "engine/Coro.h"
#include "engine/Object.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace tessera
{

class RoutineScheduler;
struct RoutineState;

// The return type of a timed routine: a coroutine that resumes after its waits.
//   Routine Blink() { co_await WaitForSeconds{0.5f}; ... }
class Routine
{
public:
    struct promise_type
    {
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine()
    {
        if (m_handle)
        {
            m_handle.destroy();
        }
    }

    Handle Release()
    {
        Handle h = m_handle;
        m_handle = nullptr;
        return h;
    }

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

enum class WaitKind
{
    None,
    Frame,
    ScaledSeconds,
    RealSeconds,
    Routine,
    Until,
};

struct RoutineState
{
    RoutineScheduler* scheduler = nullptr;
    std::weak_ptr<RoutineState> self;
    Routine::Handle handle;
    ObjectId owner;
    WaitKind wait = WaitKind::None;
    float duration = 0;
    float elapsed = 0;
    long beganFrame = 0;
    std::function<bool()> until;
    std::vector<std::weak_ptr<RoutineState>> waiters;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

// A kept reference to a started routine. It keeps holding the routine after the routine has ended, as the
// game's "if the handle holds a routine, stop it" checks expect; stopping an ended routine does nothing.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : m_state(std::move(state)) {}

    explicit operator bool() const { return m_state != nullptr; }
    bool IsRunning() const { return m_state && !m_state->finished; }
    void Clear() { m_state.reset(); }
    const std::shared_ptr<RoutineState>& State() const { return m_state; }

private:
    std::shared_ptr<RoutineState> m_state;
};

// Runs routines in start order once per frame, after the components' updates.
class RoutineScheduler
{
public:
    explicit RoutineScheduler(const long& frameCount) : m_frameCount(frameCount) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step at once, inside this call.
    RoutineHandle Start(ObjectId owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(ObjectId owner);
    void Advance(float deltaTime, float unscaledDeltaTime);
    std::size_t RunningCount() const;
    // Ends every routine without running any further step.
    void Clear();

    void BeginWait(RoutineState& state, WaitKind kind, float seconds = 0);

private:
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Stop(RoutineState& state);
    void Finish(RoutineState& state);
    bool IsWaitOver(RoutineState& state, float deltaTime, float unscaledDeltaTime);

    const long& m_frameCount;
    std::vector<std::shared_ptr<RoutineState>> m_routines;
};

namespace detail
{

struct WaitAwaiterBase
{
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

} // namespace detail

// Resumes in the next frame.
struct WaitForFrame : detail::WaitAwaiterBase
{
    void await_suspend(Routine::Handle h) const
    {
        RoutineState& s = *h.promise().state;
        s.scheduler->BeginWait(s, WaitKind::Frame);
    }
};

// Resumes in the first frame in which the time since the wait began reaches the duration.
template <WaitKind Kind> struct SecondsAwaiter : detail::WaitAwaiterBase
{
    float seconds;
    explicit SecondsAwaiter(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const
    {
        RoutineState& s = *h.promise().state;
        s.scheduler->BeginWait(s, Kind, seconds);
    }
};

// Scaled time: frozen while the game is paused.
using WaitForSeconds = SecondsAwaiter<WaitKind::ScaledSeconds>;
// Real time, unaffected by the time scale.
using WaitForSecondsRealtime = SecondsAwaiter<WaitKind::RealSeconds>;

// Resumes in the first routine phase in which the condition holds (at once if it already does).
// Await it by name (`WaitUntil ready(...); co_await ready;`): GCC 12 destroys an awaited temporary that owns
// resources twice.
struct WaitUntil
{
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h)
    {
        RoutineState& s = *h.promise().state;
        s.until = std::move(condition);
        s.scheduler->BeginWait(s, WaitKind::Until);
    }
    void await_resume() const noexcept {}
};

// Waiting for another routine: continues when it has ended, at once if it already has. The awaiter owns
// nothing (see WaitUntil), so await a named handle: `RoutineHandle step = StartCoroutine(...); co_await step;`.
struct RoutineAwaiter
{
    RoutineState* target;

    bool await_ready() const { return !target || target->finished; }
    void await_suspend(Routine::Handle h) const
    {
        RoutineState& s = *h.promise().state;
        s.scheduler->BeginWait(s, WaitKind::Routine);
        target->waiters.push_back(s.self);
    }
    void await_resume() const noexcept {}
};

inline RoutineAwaiter operator co_await(const RoutineHandle& handle)
{
    return RoutineAwaiter{handle.State().get()};
}

} // namespace tessera
