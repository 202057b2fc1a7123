/*
 * Works out the end of a frame from the previous frame's end, and sleeps until then.
 */
#include "engine/backend/sdl/DisplayPacer.h"

#include <algorithm>
#include <thread>

namespace eng {
namespace {

constexpr int kMostRefreshes = 4;  // a frame waits at most this many refreshes

}  // namespace

DisplayPacer::Clock::time_point DisplayPacer::Next(Clock::time_point now, double period,
                                                   int refreshes) {
  const auto wait = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(period * std::clamp(refreshes, 0, kMostRefreshes)));
  // With the last end at 100 ms and a wait of 16 ms, a frame shown at 105 ends at 116, one shown
  // at 130 ends at 130.
  _lastEnd = std::max(_lastEnd + wait, now);
  return _lastEnd;
}

void DisplayPacer::Wait(double period, int refreshes) {
  const Clock::time_point now = Clock::now();
  if (refreshes <= 0) {
    _lastEnd = now;
    return;
  }
  std::this_thread::sleep_until(Next(now, period, refreshes));
}

}  // namespace eng
