// Frame pacing with vertical sync: a frame ends whole refreshes after the previous one, and a
// late frame is not held back further.
#include "engine/backend/sdl/DisplayPacer.h"

#include <gtest/gtest.h>

namespace eng::test {
namespace {

using Clock = DisplayPacer::Clock;
using std::chrono::milliseconds;

TEST(DisplayPacer, EndsFramesOnTheRefreshAfterThePreviousEnd) {
  struct Step {
    int nowMs;      // when the frame is shown
    int refreshes;  // vertical sync count
    int wantMs;     // when it ends
  };
  const double period = 0.010;  // a 100 Hz display
  const Step steps[] = {
      {0, 1, 0},      // the first frame: nothing to wait for
      {3, 1, 10},     // drawn in 3 ms: waits for the next refresh
      {12, 1, 20},    // on time again
      {45, 1, 45},    // late by more than a refresh: ends at once, pacing starts over
      {47, 2, 65},    // every second refresh
      {66, 99, 105},  // a silly count waits at most four refreshes
  };
  DisplayPacer pacer;
  const Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);
  for (const Step& s : steps) {
    const Clock::time_point end = pacer.Next(start + milliseconds(s.nowMs), period, s.refreshes);
    EXPECT_EQ(std::chrono::duration_cast<milliseconds>(end - start).count(), s.wantMs)
        << "frame shown at " << s.nowMs << " ms";
  }
}

}  // namespace
}  // namespace eng::test
