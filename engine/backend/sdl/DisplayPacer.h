#pragma once
// Frame pacing for vertical sync. The window's image is shown by a plain copy that does not
// wait for the display, so when the game asks for vertical sync the wait is made here: a
// frame ends a whole number of display refreshes after the previous one ended, at once when
// it is already later than that (a slow frame is not made slower).
#include <chrono>

namespace eng {

class DisplayPacer {
 public:
  using Clock = std::chrono::steady_clock;

  // When the frame shown at `now` ends: `refreshes` periods of `period` seconds after the
  // previous frame's end, or now when that has passed. Remembers it as the frame's end.
  Clock::time_point Next(Clock::time_point now, double period, int refreshes);
  // Sleeps until Next(now, period, refreshes); refreshes 0 (no vertical sync) returns at once.
  void Wait(double period, int refreshes);

 private:
  Clock::time_point _lastEnd{};
};

}  // namespace eng
