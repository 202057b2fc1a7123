#pragma once
// The library side of C++20 coroutines. A standard library that does not have <coroutine>
// yet (libc++ 13, the browser toolchain's) has the same names in <experimental/coroutine>;
// they are brought into std here, so that code written against <coroutine> compiles with both.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
