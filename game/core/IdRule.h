#pragma once
// The rule for the ids and passwords of the web backup and the game service (one account
// serves both): 2 to 32 characters, each an ASCII letter, a digit or "_". Because of it, ids
// go into URLs without escaping; 32 is the server's limit.
#include <cstddef>
#include <string_view>

namespace qm {

inline constexpr std::size_t kMinIdLength = 2;
inline constexpr std::size_t kMaxIdLength = 32;
inline constexpr const char* kIdRuleMessage = "Only alphabets and numbers should be used.";

constexpr bool IsIdOrPassword(std::string_view text) {
  if (text.size() < kMinIdLength || text.size() > kMaxIdLength) return false;
  for (const char c : text) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace qm
