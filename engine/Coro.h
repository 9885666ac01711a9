#pragma once

// The browser build's standard library only offers coroutines under <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace tessera::coro
{
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace tessera::coro
#else
#include <experimental/coroutine>
namespace tessera::coro
{
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace tessera::coro
#endif
