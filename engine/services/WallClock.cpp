/*
 * Converts between local calendar times and epoch seconds in the machine's time zone, and keeps
 * the clock that the static calls read from the current engine. ToEpoch ignores weekday and
 * yearDay, while FromEpoch fills them in. The clock's time is a base plus an offset, and in real
 * mode also the steady time elapsed since construction.
 */
#include "engine/services/WallClock.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Engine.h"

namespace eng {

std::optional<LocalDateTime> LocalDateTime::ParseIso(const std::string& text) {
  LocalDateTime t;
  char sep = 0;
  int consumed = 0;
  // The %n count is not among the seven conversions; comparing it with the text's length refuses
  // trailing characters, as in "2024-05-01T10:00:00Z", where 19 of 20 are read.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &sep,
                  &t.hour, &t.minute, &t.second, &consumed) != 7 ||
      static_cast<size_t>(consumed) != text.size() || (sep != 'T' && sep != ' ')) {
    return std::nullopt;
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
      t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0 ||
      t.second < 0) {
    return std::nullopt;
  }
  // The round trip through the epoch sets weekday and yearDay, which the parsed text does not
  // give.
  return FromEpoch(t.ToEpoch());
}

std::string LocalDateTime::ToIso() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buf;
}

double LocalDateTime::ToEpoch() const {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return static_cast<double>(std::mktime(&tm));
}

LocalDateTime LocalDateTime::FromEpoch(double epochSeconds) {
  const std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalDateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.weekday = tm.tm_wday;
  d.yearDay = tm.tm_yday;
  return d;
}

int LocalDateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool WallClock::InSpan(double epochSeconds) {
  const double first = LocalDateTime{kFirstYear, 1, 1, 0, 0, 0}.ToEpoch();
  const double last = LocalDateTime{kLastYear, 12, 31, 23, 59, 59}.ToEpoch();
  // The added second admits fractions of the last one, such as 23:59:59.5.
  return epochSeconds >= first && epochSeconds < last + 1;  // false for a NaN
}

WallClock::WallClock(Mode mode, std::optional<double> startEpoch)
    : _mode(mode), _started(std::chrono::steady_clock::now()) {
  // The system clock is read only here; NowEpoch then counts steady time, so changing the system
  // time during a run does not move this clock.
  _base = startEpoch ? *startEpoch
                     : std::chrono::duration<double>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
}

double WallClock::NowEpoch() const {
  double now = _base + _offset;
  if (_mode == Mode::Real) {
    now += std::chrono::duration<double>(std::chrono::steady_clock::now() - _started).count();
  }
  return now;
}

LocalDateTime Clock::Now() { return Engine::Current().GetClock().Now(); }
double Clock::NowEpoch() { return Engine::Current().GetClock().NowEpoch(); }

}  // namespace eng
