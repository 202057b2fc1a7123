/*
 * Runs coroutines as timed sequences. Start resumes a task at once; the awaiter it reaches writes
 * the innermost handle and the wait into the routine on top of the running stack, and control
 * returns to Resume. RunDue then checks the waits once per pass and resumes the routines that are
 * due. Stopping only marks a routine; Sweep destroys the marked and finished ones.
 */
#include "engine/core/Coroutine.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "engine/core/Log.h"

namespace eng {
namespace {
// The routines being resumed, innermost last (a routine may start another one).
thread_local std::vector<CoroutineScheduler::Routine*> t_running;
// Absorbs rounding in summed frame times: a wait due at 1.2 also ends at 1.1999995 instead of a
// frame later.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// --- Task ---

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
  // A finished child passes control straight to the parent that awaited it; a root task has no
  // parent, so control goes back to Resume.
  if (auto c = h.promise().continuation) return c;
  return std::noop_coroutine();
}

// Swallows the exception after logging it, so the task ends as if it had returned and an awaiting
// parent carries on.
void Task::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("Timed sequence stopped by an exception: {}", e.what());
  } catch (...) {
    Log::Error("Timed sequence stopped by an unknown exception");
  }
}

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    if (_h) _h.destroy();
    _h = std::exchange(o._h, {});
  }
  return *this;
}

Task::~Task() {
  if (_h) _h.destroy();
}

std::coroutine_handle<> Task::await_suspend(std::coroutine_handle<> parent) noexcept {
  _h.promise().continuation = parent;
  return _h;
}

// --- awaiters ---

namespace {
CoroutineScheduler::Routine& CurrentOrDie(const char* what) {
  auto* r = CoroutineScheduler::Running();
  // Without a routine there is nowhere to record the wait, and nothing would resume the coroutine.
  if (!r) {
    Log::Error("{} awaited outside a started sequence: start it with StartCoroutine()", what);
    std::terminate();
  }
  return *r;
}

void Suspend(std::coroutine_handle<> h, WaitState::Kind kind, double until,
             std::function<bool()> cond, const char* what) {
  auto& r = CurrentOrDie(what);
  // This may be a nested child's handle: the next resume then lands in the child, while root keeps
  // the outermost frame.
  r.current = h;
  r.wait.kind = kind;
  r.wait.until = until;
  r.wait.beganFrame = r.scheduler->FrameNow();
  r.wait.condition = std::move(cond);
}
}  // namespace

void Wait::await_suspend(std::coroutine_handle<> h) const {
  auto* s = CurrentOrDie("Wait").scheduler;
  Suspend(h, WaitState::Kind::ScaledTime, s->ScaledNow() + seconds, {}, "Wait");
}

void WaitRealtime::await_suspend(std::coroutine_handle<> h) const {
  auto* s = CurrentOrDie("WaitRealtime").scheduler;
  Suspend(h, WaitState::Kind::RealTime, s->UnscaledNow() + seconds, {}, "WaitRealtime");
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
  Suspend(h, WaitState::Kind::NextFrame, 0, {}, "NextFrame");
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
  Suspend(h, WaitState::Kind::Until, 0, condition, "WaitUntil");
}

// --- scheduler ---

CoroutineScheduler::~CoroutineScheduler() { Clear(); }

CoroutineScheduler::Routine* CoroutineScheduler::Running() {
  return t_running.empty() ? nullptr : t_running.back();
}

void CoroutineScheduler::SetNow(double scaledTime, double unscaledTime, long long frame) {
  _scaledNow = scaledTime;
  _unscaledNow = unscaledTime;
  _frameNow = frame;
}

void CoroutineScheduler::Start(Behaviour* owner, Task task) {
  if (!task.Valid() || task.Done()) return;
  auto r = std::make_unique<Routine>();
  r->scheduler = this;
  r->owner = owner;
  r->current = task.GetHandle();
  r->root = std::move(task);
  // The reference survives growth of the list, since the routine itself sits on the heap.
  Routine& ref = *r;
  _routines.push_back(std::move(r));
  Resume(ref);
  if (_depth == 0) Sweep();
}

void CoroutineScheduler::Resume(Routine& r) {
  // Cleared first, because the coroutine writes its next wait while it runs.
  r.wait = {};
  r.running = true;
  t_running.push_back(&r);
  ++_depth;
  r.current.resume();
  --_depth;
  t_running.pop_back();
  r.running = false;
}

void CoroutineScheduler::StopAll(const Behaviour* owner) {
  for (auto& r : _routines) {
    // A routine under way cannot lose its frame here, so it is only marked.
    if (r->owner == owner) r->killed = true;
  }
  if (_depth == 0) Sweep();
}

size_t CoroutineScheduler::CountOf(const Behaviour* owner) const {
  return std::count_if(_routines.begin(), _routines.end(),
                       [&](const auto& r) { return r->owner == owner && !r->killed; });
}

bool CoroutineScheduler::IsDue(const Routine& r, double scaled, double unscaled,
                               long long frame) const {
  // Keeps even Wait(0) from resuming in its own frame: begun in frame 7, it is due in frame 8 at
  // the earliest.
  if (frame <= r.wait.beganFrame) return false;
  switch (r.wait.kind) {
    case WaitState::Kind::ScaledTime: return scaled + kTimeEpsilon >= r.wait.until;
    case WaitState::Kind::RealTime: return unscaled + kTimeEpsilon >= r.wait.until;
    case WaitState::Kind::NextFrame: return true;
    case WaitState::Kind::Until: return !r.wait.condition || r.wait.condition();
    case WaitState::Kind::None: return false;
  }
  return false;
}

void CoroutineScheduler::RunDue(double scaledTime, double unscaledTime, long long frame) {
  SetNow(scaledTime, unscaledTime, frame);
  // Routines started during this pass began their waits in this frame, so they are not due.
  for (size_t i = 0; i < _routines.size(); ++i) {
    // Reached by index, as a resumed routine may start others and make the list reallocate.
    Routine& r = *_routines[i];
    if (r.killed || r.running || r.root.Done()) continue;
    if (IsDue(r, scaledTime, unscaledTime, frame)) Resume(r);
  }
  Sweep();
}

void CoroutineScheduler::Sweep() {
  // Dead frames are destroyed after the list is settled: their destructors may call back in.
  std::vector<std::unique_ptr<Routine>> dead;
  // Stable, so the surviving routines keep resuming in the order they were started.
  auto keep = std::stable_partition(_routines.begin(), _routines.end(), [](const auto& r) {
    return r->running || !(r->killed || r->root.Done());
  });
  std::move(keep, _routines.end(), std::back_inserter(dead));
  _routines.erase(keep, _routines.end());
}

void CoroutineScheduler::Clear() {
  // Destroying a frame can run destructors that stop other routines; move out first.
  auto routines = std::move(_routines);
  _routines.clear();
  routines.clear();
}

}  // namespace eng
