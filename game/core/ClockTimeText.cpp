#include "game/core/ClockTimeText.h"

#include <fmt/format.h>

namespace qm {
using namespace eng;

namespace {

constexpr std::string_view kShape = "00/00/0000 00:00:00";  // '0' marks a digit

// The number written by the digits of text[from, from + count).
int Digits(std::string_view text, size_t from, size_t count) {
  int value = 0;
  for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

bool HasShape(std::string_view text) {
  if (text.size() != kShape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

}  // namespace

std::string ClockTimeText::Format(const LocalDateTime& time) {
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", time.month, time.day, time.year,
                     time.hour, time.minute, time.second);
}

std::optional<LocalDateTime> ClockTimeText::Parse(std::string_view text) {
  if (!HasShape(text)) return std::nullopt;
  LocalDateTime t;
  t.month = Digits(text, 0, 2);
  t.day = Digits(text, 3, 2);
  t.year = Digits(text, 6, 4);
  t.hour = Digits(text, 11, 2);
  t.minute = Digits(text, 14, 2);
  t.second = Digits(text, 17, 2);
  if (t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > LocalDateTime::DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 ||
      t.second > 59) {
    return std::nullopt;
  }
  return t;
}

std::string ClockTimeText::DayStamp(const LocalDateTime& time) {
  return fmt::format("{}/{}", time.month, time.day);
}

std::string ClockTimeText::Today() {
  return DayStamp(Clock::Now());
}

}  // namespace qm
