#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tessera::ads
{

// Keeps one handler registered while it is held; dropping it unsubscribes, so a handler never outlives the
// component that registered it.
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

// An SDK event: handlers run in subscription order. A handler may subscribe or unsubscribe others while the
// event is being raised; those changes apply from the next raise.
template <typename... Args> class Event
{
public:
    using Handler = std::function<void(const Args&...)>;

    [[nodiscard]] Subscription Subscribe(Handler handler)
    {
        auto slot = std::make_shared<Handler>(std::move(handler));
        m_slots.push_back(slot);
        return Subscription(slot);
    }

    void Raise(const Args&... args)
    {
        Prune();
        auto slots = m_slots;
        for (auto& weak : slots)
        {
            if (auto handler = weak.lock())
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
    void Prune()
    {
        std::erase_if(m_slots, [](const std::weak_ptr<Handler>& slot) { return slot.expired(); });
    }

    std::vector<std::weak_ptr<Handler>> m_slots;
};

} // namespace tessera::ads
