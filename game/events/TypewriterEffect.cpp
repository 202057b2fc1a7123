/*
 * Reveals a label's text step by step, counting visible characters and letting colour markup pass
 * uncounted. ResetToBeginning takes the label's text, wraps it and fixes the pace; Update then
 * turns elapsed time into a character count and shows that prefix. The last text put on the label
 * is remembered, and a difference from it tells Update that someone else has written there.
 */
#include "game/events/TypewriterEffect.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Utf8.h"

using namespace eng;

namespace qm {

namespace {

// Length of the colour markup starting at pos ("[rrggbb]" or "[-]"); 0 when there is none.
size_t MarkupAt(std::string_view text, size_t pos) {
  if (text.substr(pos, 3) == "[-]") return 3;
  // The size test comes first so that the indexing stays inside the text: "[ff0000]" needs 8
  // bytes, with the closing bracket at offset 7.
  if (pos + 8 > text.size() || text[pos] != '[' || text[pos + 7] != ']') return 0;
  for (size_t i = pos + 1; i < pos + 7; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return 0;
  }
  return 8;
}

// Markup is taken out before measuring, since it takes no room when drawn.
float DrawnWidth(std::string_view line, int fontSize, bool bold) {
  return TextMeasurer::Current().Width(Label::PlainText(line), fontSize, bold);
}

// One line of text (no "\n") broken at blanks.
std::string WrappedLine(std::string_view line, float width, int fontSize, bool bold) {
  std::string out;
  std::string current;
  size_t pos = 0;
  while (pos <= line.size()) {
    size_t end = line.find(' ', pos);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view word = line.substr(pos, end - pos);
    const std::string candidate =
        current.empty() ? std::string(word) : current + " " + std::string(word);
    // If "aa bb" fits and "aa bb cc" does not, the result is "aa bb", a break, then "cc". The test
    // for an empty line keeps an overwide first word from putting a blank line before itself.
    if (!current.empty() && DrawnWidth(candidate, fontSize, bold) > width) {
      out += current + "\n";
      current = word;
    } else {
      current = candidate;
    }
    pos = end + 1;
  }
  return out + current;
}

}  // namespace

TypewriterEffect::TypewriterEffect() {
  Handle("ResetToBeginning", &TypewriterEffect::ResetToBeginning);
}

void TypewriterEffect::ResetToBeginning() {
  auto* label = Object()->GetComponent<Label>();
  if (!label) return;
  _fullText = label->Text();
  if (_wrap) {
    _fullText = Wrapped(_fullText, LayoutRect::Of(Object())._width, label->_fontSize, label->_bold);
  }
  _elapsed = 0;
  _pace = _charsPerSecond;
  if (_revealWithin > 0) {
    // With 40 characters a second and a limit of 2 seconds, 120 characters need 60 a second and
    // get it; 60 characters would need only 30, so the pace stays 40.
    _pace = std::max<double>(_pace, static_cast<double>(VisibleLength(_fullText)) / _revealWithin);
  }
  _revealing = true;
  Show(VisiblePrefix(_fullText, 0));
}

void TypewriterEffect::Update() {
  if (!_revealing) return;
  auto* label = Object()->GetComponent<Label>();
  if (!label || label->Text() != _shown) {  // another text was put there: leave it
    _revealing = false;
    return;
  }
  _elapsed += Time::UnscaledDeltaTime();
  // A little slack, so the frame that reaches the time limit shows the whole text.
  const double reached = std::floor(_elapsed * _pace + 1e-6);
  const size_t length = VisibleLength(_fullText);
  // Compared as doubles before the cast, so a very large count never has to fit into size_t.
  const size_t characters =
      reached >= static_cast<double>(length) ? length : static_cast<size_t>(reached);
  Show(VisiblePrefix(_fullText, characters));
  if (_shown == _fullText) _revealing = false;
}

void TypewriterEffect::Show(std::string text) {
  _shown = std::move(text);
  if (auto* label = Object()->GetComponent<Label>()) label->SetText(_shown);
}

std::string TypewriterEffect::Wrapped(std::string_view text, float width, int fontSize, bool bold) {
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t end = text.find('\n', pos);
    // For the last line end is npos; the count is then far too large and substr cuts it to the
    // rest of the text.
    out += WrappedLine(text.substr(pos, end - pos), width, fontSize, bold);
    if (end == std::string_view::npos) return out;
    out += "\n";
    pos = end + 1;
  }
}

size_t TypewriterEffect::VisibleLength(std::string_view text) {
  size_t bytes = 0, shown = 0;
  while (bytes < text.size()) {
    if (const size_t markup = MarkupAt(text, bytes)) {
      bytes += markup;
      continue;
    }
    bytes += utf8::DecodeAt(text, bytes).length;
    ++shown;
  }
  return shown;
}

std::string TypewriterEffect::VisiblePrefix(std::string_view text, size_t characters) {
  size_t bytes = 0;
  size_t shown = 0;
  while (bytes < text.size()) {
    if (const size_t markup = MarkupAt(text, bytes)) {
      bytes += markup;
      continue;
    }
    // Tested after the markup, so markup right behind the last counted character is still taken:
    // "ab[-]" with 2 characters gives the whole text. Stopping earlier would leave the prefix
    // short of the full text, and Update would never end the reveal.
    if (shown == characters) break;
    bytes += utf8::DecodeAt(text, bytes).length;
    ++shown;
  }
  return std::string(text.substr(0, bytes));
}

}  // namespace qm
