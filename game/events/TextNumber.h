#pragma once
// Whole numbers in the game's XML documents (post file, dialogue): blanks around the number
// allowed, an optional sign, decimal digits, within 32 bits. Anything else is not a number.
#include <charconv>
#include <optional>
#include <string_view>

namespace qm {

inline std::optional<int> ParseWholeNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace qm
