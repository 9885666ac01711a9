#pragma once

#include "engine/Bound.h"
#include "engine/Object.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessera
{

// Keeps one handler subscribed while it is held; dropping it unsubscribes, so a handler never outlives the
// listener that holds it.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<void> slot) : m_slot(std::move(slot)) {}

    void Reset() { m_slot.reset(); }
    explicit operator bool() const { return m_slot != nullptr; }

private:
    std::shared_ptr<void> m_slot;
};

// Something that happens, told to every handler in subscription order. A handler stays subscribed either while
// its Subscription is held, or while the object it is bound to exists: once that owner has been destroyed the
// handler never runs again and is dropped. The event keeps no listener alive and no listener points into the
// event, so whichever goes first leaves nothing dangling.
//
// A handler subscribed while the event is being raised first hears the next raise; one unsubscribed then is not
// called again, not even later in the same raise.
template <typename... Args> class Event
{
public:
    using Handler = std::function<void(const Args&...)>;

    [[nodiscard]] Subscription Subscribe(Handler handler)
    {
        auto held = std::make_shared<Handler>(std::move(handler));
        m_slots.push_back({held, nullptr, {}});
        return Subscription(held);
    }

    // Bound to `owner`'s lifetime, as with Bound: the callable is given the owner first, then the arguments.
    template <typename Owner, typename Callable> void Subscribe(Owner& owner, Callable callable)
    {
        auto kept = std::make_shared<Handler>(Bound(owner, std::move(callable)));
        m_slots.push_back({kept, kept, Ref<Object>(owner)});
    }

    void Raise(const Args&... args)
    {
        Prune();
        const std::vector<Slot> slots = m_slots;
        for (const Slot& slot : slots)
        {
            if (auto handler = slot.handler.lock())
            {
                (*handler)(args...);
            }
        }
    }

    std::size_t HandlerCount()
    {
        Prune();
        return m_slots.size();
    }

private:
    struct Slot
    {
        std::weak_ptr<Handler> handler;
        // A bound handler is kept here, and dropped with its owner.
        std::shared_ptr<Handler> kept;
        Ref<Object> owner;

        bool Live() const { return kept ? static_cast<bool>(owner) : !handler.expired(); }
    };

    void Prune()
    {
        std::erase_if(m_slots, [](const Slot& slot) { return !slot.Live(); });
    }

    std::vector<Slot> m_slots;
};

} // namespace tessera
