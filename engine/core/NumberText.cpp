#include "engine/core/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// [-] digits [. digits] [(e|E) [+|-] digits], with a digit before or after the point.
bool PlainForm(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == s.size();
}

// strtod and strtof read the C locale's decimal point, which is '.': the program never
// changes its locale.
template <class T, class Convert>
std::optional<T> Parse(std::string_view text, Convert convert) {
  if (!PlainForm(text)) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  char* end = nullptr;
  const T value = convert(copy.c_str(), &end);
  if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<double> ParseFiniteDouble(std::string_view text) {
  return Parse<double>(text, [](const char* s, char** end) { return std::strtod(s, end); });
}

std::optional<float> ParseFiniteFloat(std::string_view text) {
  return Parse<float>(text, [](const char* s, char** end) { return std::strtof(s, end); });
}

}  // namespace eng
