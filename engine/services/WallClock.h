#pragma once
// The local wall clock and calendar. In a window it follows the real time (shifted when a
// start time is given); in headless runs it advances by the unscaled length of each frame,
// and scripts can move it.
#include <chrono>
#include <optional>
#include <string>

namespace eng {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
  int weekday = 4;  // 0 = Sunday .. 6 = Saturday
  int yearDay = 0;  // 0..365

  // "YYYY-MM-DDTHH:MM:SS"; nullopt when malformed or not a real date.
  static std::optional<LocalDateTime> ParseIso(const std::string& text);
  std::string ToIso() const;
  // Seconds since the epoch for this local time (the machine's time zone).
  double ToEpoch() const;
  static LocalDateTime FromEpoch(double epochSeconds);
  // Number of days in a month of a year.
  static int DaysInMonth(int year, int month);
};

class WallClock {
 public:
  enum class Mode { Real, Simulated };

  // The span of times the clock may show: local times in the years 1970 to 9999, which the
  // game's date texts write and read back.
  static constexpr int kFirstYear = 1970, kLastYear = 9999;
  // Whether an epoch time is a local time within that span.
  static bool InSpan(double epochSeconds);

  // Real: follows the system clock. Simulated: starts at `start` and moves only by Advance.
  explicit WallClock(Mode mode, std::optional<double> startEpoch = std::nullopt);
  double NowEpoch() const;
  LocalDateTime Now() const { return LocalDateTime::FromEpoch(NowEpoch()); }
  // Moves the clock (negative: back). In simulated mode frames call it with their length.
  void Advance(double seconds) { _offset += seconds; }
  Mode GetMode() const { return _mode; }

 private:
  Mode _mode;
  double _base;    // epoch at construction (simulated: the start)
  double _offset = 0;
  std::chrono::steady_clock::time_point _started;
};

class Clock {
 public:
  static LocalDateTime Now();
  static double NowEpoch();
};

}  // namespace eng
