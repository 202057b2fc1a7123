#include "game/core/ClockTimeText.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdint>

namespace qm {
using namespace eng;

namespace {

// Reads a text left to right; every step either consumes what it asks for or fails.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : _text(text) {}
  bool AtEnd() const { return _pos == _text.size(); }
  char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++_pos;
    return true;
  }
  // Between min and max digits; their value.
  bool Number(size_t min, size_t max, int& value) {
    size_t count = 0;
    value = 0;
    while (count < max && std::isdigit(static_cast<unsigned char>(Peek()))) {
      value = value * 10 + (_text[_pos++] - '0');
      ++count;
    }
    return count >= min;
  }
  void SkipBlanks() {
    while (Peek() == ' ') ++_pos;
  }
  // A word, letters compared without regard to case.
  bool Word(std::string_view word) {
    if (_text.size() - _pos < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      if (std::toupper(static_cast<unsigned char>(_text[_pos + i])) != word[i]) return false;
    }
    _pos += word.size();
    return true;
  }
  void SkipDigits() {
    while (std::isdigit(static_cast<unsigned char>(Peek()))) ++_pos;
  }

 private:
  std::string_view _text;
  size_t _pos = 0;
};

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool ValidDate(const LocalDateTime& t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= LocalDateTime::DaysInMonth(t.year, t.month);
}

bool ValidTime(const LocalDateTime& t) {
  return t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

// "H:mm", "H:mm:ss" (one or two digits each), optionally followed by AM or PM.
bool ReadTimeOfDay(Cursor& c, LocalDateTime& t) {
  if (!c.Number(1, 2, t.hour) || !c.Take(':') || !c.Number(1, 2, t.minute)) return false;
  if (c.Take(':') && !c.Number(1, 2, t.second)) return false;
  c.SkipBlanks();
  const bool am = c.Word("AM"), pm = !am && c.Word("PM");
  if (am || pm) {
    if (t.hour < 1 || t.hour > 12) return false;
    t.hour = t.hour % 12 + (pm ? 12 : 0);
  }
  return true;
}

// "M/d/yyyy" with an optional time of day; month first, as the stored form.
bool ReadMonthFirst(std::string_view text, LocalDateTime& t) {
  Cursor c(text);
  if (!c.Number(1, 2, t.month) || !c.Take('/') || !c.Number(1, 2, t.day) || !c.Take('/') ||
      !c.Number(4, 4, t.year)) {
    return false;
  }
  if (!c.AtEnd()) {
    if (!c.Take(' ')) return false;
    c.SkipBlanks();
    if (!ReadTimeOfDay(c, t)) return false;
  }
  return c.AtEnd() && ValidDate(t) && ValidTime(t);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// "yyyy-MM-dd", then optionally "T" (or a blank) and "HH:mm[:ss[.fraction]]", then optionally
// "Z" or an offset "+HH:mm", "+HHmm", "+HH". A time with a zone is converted to local time.
bool ReadIso(std::string_view text, LocalDateTime& t) {
  Cursor c(text);
  if (!c.Number(4, 4, t.year) || !c.Take('-') || !c.Number(2, 2, t.month) || !c.Take('-') ||
      !c.Number(2, 2, t.day)) {
    return false;
  }
  if (c.AtEnd()) return ValidDate(t);
  if (!c.Take('T') && !c.Take('t') && !c.Take(' ')) return false;
  if (!c.Number(2, 2, t.hour) || !c.Take(':') || !c.Number(2, 2, t.minute)) return false;
  if (c.Take(':')) {
    if (!c.Number(2, 2, t.second)) return false;
    if (c.Take('.') || c.Take(',')) {
      int ignored = 0;
      if (!c.Number(1, 1, ignored)) return false;
      c.SkipDigits();  // fractions of a second are dropped
    }
  }
  if (!ValidDate(t) || !ValidTime(t)) return false;
  if (c.AtEnd()) return true;
  int offsetMinutes = 0;
  if (!c.Take('Z') && !c.Take('z')) {
    const bool east = c.Take('+');
    if (!east && !c.Take('-')) return false;
    int hours = 0, minutes = 0;
    if (!c.Number(2, 2, hours)) return false;
    if (!c.AtEnd()) {
      c.Take(':');
      if (!c.Number(2, 2, minutes)) return false;
    }
    if (hours > 23 || minutes > 59) return false;
    offsetMinutes = (east ? 1 : -1) * (hours * 60 + minutes);
  }
  if (!c.AtEnd()) return false;
  const std::int64_t utc = DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 +
                           t.minute * 60 + t.second - std::int64_t{offsetMinutes} * 60;
  t = LocalDateTime::FromEpoch(static_cast<double>(utc));
  return true;
}

}  // namespace

std::string ClockTimeText::Format(const LocalDateTime& time) {
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", time.month, time.day, time.year,
                     time.hour, time.minute, time.second);
}

std::optional<LocalDateTime> ClockTimeText::Parse(std::string_view text) {
  text = Trimmed(text);
  LocalDateTime t;
  if (ReadMonthFirst(text, t)) return t;
  t = LocalDateTime{};
  if (ReadIso(text, t)) return t;
  return std::nullopt;
}

std::string ClockTimeText::DayStamp(const LocalDateTime& time) {
  return fmt::format("{}/{}", time.month, time.day);
}

std::string ClockTimeText::Today() {
  return DayStamp(Clock::Now());
}

}  // namespace qm
