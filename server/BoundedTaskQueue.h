#pragma once
// The request threads: a fixed number of workers and a bounded queue of accepted
// connections. When the queue is full the accepting thread waits, so further clients wait in
// the kernel's listen backlog instead of piling up in memory. Shutting down lets the workers
// finish every connection already accepted (in-flight requests complete), then joins them.
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qmsrv {

class BoundedTaskQueue final : public httplib::TaskQueue {
 public:
  BoundedTaskQueue(std::size_t threads, std::size_t capacity) : _capacity(capacity) {
    for (std::size_t i = 0; i < threads; ++i) _workers.emplace_back([this] { Work(); });
  }
  ~BoundedTaskQueue() override { shutdown(); }

  void enqueue(std::function<void()> job) override {
    std::unique_lock lock(_mutex);
    _notFull.wait(lock, [this] { return _jobs.size() < _capacity || _stopping; });
    _jobs.push_back(std::move(job));
    _notEmpty.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard lock(_mutex);
      if (_stopping && _workers.empty()) return;
      _stopping = true;
    }
    _notEmpty.notify_all();
    _notFull.notify_all();
    for (auto& worker : _workers) worker.join();
    _workers.clear();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(_mutex);
        _notEmpty.wait(lock, [this] { return !_jobs.empty() || _stopping; });
        if (_jobs.empty()) return;  // stopping, and nothing left to finish
        job = std::move(_jobs.front());
        _jobs.pop_front();
      }
      _notFull.notify_one();
      job();
    }
  }

  const std::size_t _capacity;
  std::mutex _mutex;
  std::condition_variable _notEmpty, _notFull;
  std::deque<std::function<void()>> _jobs;
  std::vector<std::thread> _workers;
  bool _stopping = false;
};

}  // namespace qmsrv
