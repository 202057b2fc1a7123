#pragma once
// UTF-8 walking for text layout and input limits. Bytes that do not form a valid sequence
// count as one character each, so broken text is measured and cut without loss of bytes.
#include <cstddef>
#include <string_view>

namespace eng::utf8 {

struct CodePoint {
  char32_t value = 0;  // U+FFFD for an invalid byte
  size_t length = 1;   // bytes taken, at least 1
};

// The character starting at byte pos (pos < text.size()).
CodePoint DecodeAt(std::string_view text, size_t pos);
// Number of characters in text.
size_t Count(std::string_view text);
// Byte length of the first `characters` characters of text (all of it when shorter).
size_t PrefixBytes(std::string_view text, size_t characters);
// The byte offset of the first byte that does not begin a valid sequence (overlong forms,
// surrogates and code points past U+10FFFF included); npos when all of text is valid UTF-8.
size_t InvalidAt(std::string_view text);
// Whether the character is drawn double width: Hangul, CJK ideographs, kana, full-width forms,
// emoji.
bool IsWide(char32_t c);

}  // namespace eng::utf8
