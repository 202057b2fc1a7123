#pragma once
// A whole text read as a finite floating-point number, in the plain form <charconv>'s
// from_chars reads: an optional '-', decimal digits with an optional fraction, an optional
// exponent; no blanks, no '+' in front, no hexadecimal, no "inf" or "nan". nullopt for
// anything else, and for a value beyond the type's range. The same on every standard library
// (the browser toolchain's has no floating-point from_chars).
#include <optional>
#include <string_view>

namespace eng {

std::optional<double> ParseFiniteDouble(std::string_view text);
std::optional<float> ParseFiniteFloat(std::string_view text);

}  // namespace eng
