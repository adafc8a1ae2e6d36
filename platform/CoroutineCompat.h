#pragma once
// g++ ships <coroutine>; emscripten's clang 14 and libc++ only <experimental/coroutine>. Code names
// the types through this namespace and never includes either header itself.

#if __has_include(<coroutine>)
#include <coroutine>
namespace tumbler::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tumbler::coro
#else
#include <experimental/coroutine>
namespace tumbler::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tumbler::coro
#endif
