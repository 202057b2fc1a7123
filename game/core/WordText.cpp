/*
 * Cuts a text at its brackets by searching for "[" alone; Question and Pronunciation share
 * SplitPoint, so they agree on whether there is a word part.
 */
#include "game/core/WordText.h"

namespace qm {

namespace {

// The position of the first "[" when a word stands before it.
std::optional<size_t> SplitPoint(std::string_view text) {
  const size_t open = text.find('[');
  if (open == std::string_view::npos || open == 0) return std::nullopt;
  return open;
}

}  // namespace

std::string WordText::Question(std::string_view text) {
  const auto open = SplitPoint(text);
  return std::string(open ? text.substr(0, *open) : text);
}

std::optional<std::string> WordText::Pronunciation(std::string_view text) {
  const auto open = SplitPoint(text);
  if (!open) return std::nullopt;
  const std::string_view rest = text.substr(*open + 1);
  // Without a second "[" find returns npos and substr runs to the end; "a[b[c" gives "[b".
  return "[" + std::string(rest.substr(0, rest.find('[')));
}

std::string WordText::Answer(std::string_view text) {
  return std::string(text.substr(0, text.find('[')));
}

}  // namespace qm
