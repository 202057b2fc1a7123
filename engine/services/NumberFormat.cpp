#include "engine/services/NumberFormat.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace eng {
namespace {

// Text for values that are not numbers; empty for finite ones.
std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return {};
}

// std::round already rounds half away from zero; adding 0.0 turns -0 into 0.
double RoundHalfAway(double value) {
  return std::round(value) + 0.0;
}

}  // namespace

std::string FormatGrouped(long long value) {
  if (value == 0) return {};
  // Work on the magnitude as unsigned so the most negative value has one too.
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  const std::string digits = fmt::format("{}", magnitude);
  std::string out = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FormatFixed0(double value) {
  if (auto text = NonFinite(value); !text.empty()) return text;
  return fmt::format("{:.0f}", RoundHalfAway(value));
}

std::string FormatMinutesSeconds(double minutes, double seconds) {
  if (!std::isfinite(minutes) || !std::isfinite(seconds)) {
    return FormatFixed0(minutes) + ":" + FormatFixed0(seconds);
  }
  double m = RoundHalfAway(minutes);
  double s = RoundHalfAway(seconds);
  if (s == 60) {
    s = 0;
    m += 1;
  }
  const std::string sign = s < 0 ? "-" : "";
  return fmt::format("{:.0f}:{}{:02.0f}", m, sign, std::fabs(s));
}

std::string ShortestFloat(float value) {
  if (auto text = NonFinite(value); !text.empty()) return text;
  return fmt::format("{}", value + 0.0f);
}

}  // namespace eng
