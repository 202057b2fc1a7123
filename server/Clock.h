#pragma once
// Wall-clock time in milliseconds since the Unix epoch. Every time the server stores (lock
// ends, document windows, served marks) is wall-clock time, because several server processes
// may share one database; tests give the service a clock they move themselves.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace qmsrv {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t NowMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

// A clock that stands still until moved: for tests and benchmarks.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMs = 1'700'000'000'000) : _now(startMs) {}
  std::int64_t NowMs() const override { return _now.load(); }
  void Advance(std::chrono::milliseconds by) { _now += by.count(); }

 private:
  std::atomic<std::int64_t> _now;
};

}  // namespace qmsrv
