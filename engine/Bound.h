#pragma once

#include "engine/Object.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace tessera
{

// A callback bound to an object's lifetime: it runs while `owner` exists and quietly does nothing once the
// owner has been destroyed. Buttons, tweens and timed calls take such a callback, and an event binds its handlers
// the same way (`Event::Subscribe(owner, callable)`), so whichever end goes first, a listener never reaches a dead
// object.
//
//   button.AddListener(Bound(*this, &GameManager::Revive));
//   tween.OnComplete(Bound(*this, [](GameManager& game) { game.Retry(); }));
//
// The callable is given the owner first, then the event's own arguments.
template <typename Owner, typename Callable> auto Bound(Owner& owner, Callable callable)
{
    return [owner = Ref<Owner>(owner), callable = std::move(callable)](auto&&... args)
    {
        if (Owner* alive = owner.Get())
        {
            std::invoke(callable, *alive, std::forward<decltype(args)>(args)...);
        }
    };
}

} // namespace tessera
