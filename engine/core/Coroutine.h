#pragma once
// Timed sequences as C++20 coroutines.
//
//   eng::Task Blink() { Show(); co_await eng::Wait(0.2); Hide(); }
//   StartCoroutine(Blink());
//
// A Task owns its coroutine frame and destroys it with itself (move-only). A started task
// belongs to the behaviour that started it: it waits in scaled game time (standing still
// while the time scale is 0) and is stopped when that behaviour's object is hidden or
// destroyed. A wait resumes on the first frame at which its time has passed, counted from
// the frame on which it began; it never resumes in that same frame. Tasks may await other
// tasks (`co_await Child();`): the child runs at once and the parent continues when it ends.
//
// Compiler caution (GCC 12): a lambda that owns something (captures a shared_ptr, a string)
// written inside a co_await expression is destroyed twice. Name the awaiter first:
//   eng::WaitUntil loaded([op] { return op->isDone; });
//   co_await loaded;
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/StdCoroutine.h"

namespace eng {

class Behaviour;

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    std::coroutine_handle<> continuation;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Task() = default;
  Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  bool Valid() const { return static_cast<bool>(_h); }
  bool Done() const { return !_h || _h.done(); }
  Handle GetHandle() const { return _h; }

  // Awaiting a task runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
  void await_resume() const noexcept {}

 private:
  explicit Task(Handle h) : _h(h) {}
  Handle _h;
};

// What a suspended routine waits for.
struct WaitState {
  enum class Kind { None, ScaledTime, RealTime, NextFrame, Until };
  Kind kind = Kind::None;
  double until = 0;          // scaled or unscaled time at which it is due
  long long beganFrame = 0;  // frame in which the wait began
  std::function<bool()> condition;
};

// co_await Wait(seconds): scaled game time.
struct Wait {
  double seconds;
  explicit Wait(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// co_await WaitRealtime(seconds): unscaled time; runs on while the game is paused.
struct WaitRealtime {
  double seconds;
  explicit WaitRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resumes in the next frame's sequence phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// co_await WaitUntil(pred): tested once per frame in the sequence phase, from the next frame.
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Runs and owns every started task of one engine.
class CoroutineScheduler {
 public:
  struct Routine {
    CoroutineScheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;
    Task root;
    std::coroutine_handle<> current;
    WaitState wait;
    bool running = false;
    bool killed = false;
  };

  CoroutineScheduler() = default;
  ~CoroutineScheduler();
  CoroutineScheduler(const CoroutineScheduler&) = delete;
  CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

  // Runs the task at once up to its first wait; keeps it if it did not finish.
  void Start(Behaviour* owner, Task task);
  // Stops every task of the owner (a running one stops at its next wait).
  void StopAll(const Behaviour* owner);
  // Resumes every routine that is due; called once per frame.
  void RunDue(double scaledTime, double unscaledTime, long long frame);
  void Clear();

  size_t Count() const { return _routines.size(); }
  size_t CountOf(const Behaviour* owner) const;

  // The routine being resumed right now (used by the awaiters).
  static Routine* Running();
  // Clock readings the awaiters stamp their waits with.
  void SetNow(double scaledTime, double unscaledTime, long long frame);
  double ScaledNow() const { return _scaledNow; }
  double UnscaledNow() const { return _unscaledNow; }
  long long FrameNow() const { return _frameNow; }

 private:
  void Resume(Routine& r);
  void Sweep();
  bool IsDue(const Routine& r, double scaled, double unscaled, long long frame) const;

  std::vector<std::unique_ptr<Routine>> _routines;
  double _scaledNow = 0, _unscaledNow = 0;
  long long _frameNow = 0;
  int _depth = 0;
};

}  // namespace eng
