/*
 * Walks UTF-8 text one character at a time. DecodeAt does the checking: a sequence that is cut
 * short, overlong, a surrogate or past U+10FFFF yields U+FFFD with length 1, so a walk moves on
 * and tries again at the next byte. Count, PrefixBytes and InvalidAt are loops over it and
 * therefore agree on where characters begin. IsWide stands apart as a table lookup.
 */
#include "engine/ui/Utf8.h"

#include <array>
#include <utility>

namespace eng::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Leading byte -> (sequence length, payload bits); length 0 for a byte that cannot lead.
std::pair<size_t, char32_t> Lead(unsigned char b) {
  if (b < 0x80) return {1, b};
  // 0xC0 and 0xC1 could begin nothing but overlong forms, and bytes from 0xF5 up nothing within
  // U+10FFFF, so neither group may lead.
  if (b >= 0xC2 && b <= 0xDF) return {2, b & 0x1Fu};
  if (b >= 0xE0 && b <= 0xEF) return {3, b & 0x0Fu};
  if (b >= 0xF0 && b <= 0xF4) return {4, b & 0x07u};
  return {0, 0};
}

// Smallest code point each length may encode (rejects overlong forms).
constexpr std::array<char32_t, 5> kMinimum{0, 0, 0x80, 0x800, 0x10000};

}  // namespace

CodePoint DecodeAt(std::string_view text, size_t pos) {
  const auto [length, bits] = Lead(static_cast<unsigned char>(text[pos]));
  if (length == 0 || pos + length > text.size()) return {kReplacement, 1};
  char32_t value = bits;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(b)) return {kReplacement, 1};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    value = (value << 6) | (b & 0x3Fu);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < kMinimum[length] || value > 0x10FFFF || surrogate) return {kReplacement, 1};
  return {value, length};
}

size_t Count(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); pos += DecodeAt(text, pos).length) ++count;
  return count;
}

size_t PrefixBytes(std::string_view text, size_t characters) {
  size_t pos = 0;
  for (size_t n = 0; n < characters && pos < text.size(); ++n) pos += DecodeAt(text, pos).length;
  return pos;
}

size_t InvalidAt(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const CodePoint cp = DecodeAt(text, pos);
    // A replacement character decoded from one byte stands for a broken sequence.
    if (cp.value == kReplacement && cp.length == 1) return pos;
    pos += cp.length;
  }
  return std::string_view::npos;
}

bool IsWide(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kWide[] = {
      {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
      {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},
      {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
  };
  for (const Range& r : kWide) {
    // Relies on the ranges being in ascending order: a character below this start cannot be in a
    // later range. Keep the order when adding one.
    if (c < r.first) return false;
    if (c <= r.last) return true;
  }
  return false;
}

}  // namespace eng::utf8
