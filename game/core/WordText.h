#pragma once
// How a studied-language text carries its pronunciation: "word[reading]". The word is the
// text before the first "["; the pronunciation line is "[" followed by the text after the
// first "[" up to a second "[" (or to the end), so "kimchi[kimch'i]" reads "[kimch'i]".
// A text that begins with "[" has no word part to split off.
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class WordText {
 public:
  // The question shown in battle: the word part when a "[" follows at least one character;
  // otherwise the whole text (no "[", or "[" first).
  static std::string Question(std::string_view text);
  // The pronunciation line shown under a question; none when Question returns the text
  // whole.
  static std::optional<std::string> Pronunciation(std::string_view text);
  // Answer buttons and cards: the text before the first "[" (all of it when there is none,
  // nothing when it begins with "[").
  static std::string Answer(std::string_view text);
};

}  // namespace qm
