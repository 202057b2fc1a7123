/*
 * Parses inline colour markup, measures text and cuts it with an ellipsis. ParseMarkup,
 * VisibleLength and Cut recognise markup through the same two helpers, so they agree on which
 * bytes are shown. PrintedWidth strips the markup by way of PlainText and measures line by line
 * with the current measurer, which is the installed one or else a fixed estimate.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/ui/LayoutRect.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

// "[rrggbb]" at pos: the colour it names.
std::optional<unsigned> HexColourAt(std::string_view text, size_t pos) {
  constexpr size_t kLength = 8;  // "[" + six digits + "]"
  // The length test comes first, so the indexing after it stays inside text.
  if (pos + kLength > text.size() || text[pos] != '[' || text[pos + kLength - 1] != ']') {
    return std::nullopt;
  }
  unsigned rgb = 0;
  for (size_t i = pos + 1; i < pos + kLength - 1; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c)) return std::nullopt;
    // Each digit shifts the earlier ones up by four bits: 'f' gives 102 - 97 + 10 = 15, so
    // "[ff8000]" yields 0xff8000.
    rgb = rgb * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  return rgb;
}

bool PopAt(std::string_view text, size_t pos) {
  return text.substr(pos, 3) == "[-]";
}

// Collects runs, starting a new one only when the colour really changes.
class RunBuilder {
 public:
  void Add(char c, Color color) {
    if (_runs.empty() || !(_runs.back().color == color)) _runs.push_back({{}, color});
    _runs.back().text += c;
  }
  std::vector<Label::Run> Take() { return std::move(_runs); }

 private:
  std::vector<Label::Run> _runs;
};

// Fixed estimate: wide characters (Hangul, CJK) take a full em, others a little over half.
class EstimateMeasurer final : public TextMeasurer {
 public:
  float Width(std::string_view line, int fontSize, bool /*bold*/) const override {
    float ems = 0;
    for (size_t pos = 0; pos < line.size();) {
      const auto cp = utf8::DecodeAt(line, pos);
      // Two narrow characters and a wide one at size 20 come to (0.55 + 0.55 + 1) * 20 = 42 units.
      ems += utf8::IsWide(cp.value) ? 1.0f : 0.55f;
      pos += cp.length;
    }
    return ems * static_cast<float>(fontSize);
  }
};

const EstimateMeasurer kEstimate;
const TextMeasurer* g_measurer = nullptr;

}  // namespace

void Label::Awake() {
  LayoutRect::Of(Object());
}

std::vector<Label::Run> Label::ParseMarkup(std::string_view text, Color base) {
  RunBuilder runs;
  std::vector<Color> previous;
  Color color = base;
  for (size_t pos = 0; pos < text.size();) {
    if (auto rgb = HexColourAt(text, pos)) {
      // Saves the colour being left, so nested switches unwind one "[-]" at a time.
      previous.push_back(color);
      color = Color::Hex(*rgb);
      color.a = base.a;  // markup changes the hue, the label's fade still applies
      pos += 8;
    } else if (PopAt(text, pos)) {
      // A "[-]" with nothing to go back to is still removed from the text and leaves the colour
      // alone.
      if (!previous.empty()) {
        color = previous.back();
        previous.pop_back();
      }
      pos += 3;
    } else {
      // Goes byte by byte: the bytes of one UTF-8 character get the same colour and so stay
      // together in a run.
      runs.Add(text[pos++], color);
    }
  }
  return runs.Take();
}

namespace {

// Length of the markup at pos ("[rrggbb]" or "[-]"); 0 where there is none.
size_t MarkupLength(std::string_view text, size_t pos) {
  if (HexColourAt(text, pos)) return 8;
  if (PopAt(text, pos)) return 3;
  return 0;
}

}  // namespace

// Counts code points outside markup, line breaks included. FitToWidth uses the count as the upper
// bound for Cut's keep, so both must step through text alike.
size_t Label::VisibleLength(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size();) {
    if (const size_t markup = MarkupLength(text, pos)) {
      pos += markup;
      continue;
    }
    // Moves on by at least one byte, so the loop ends whatever length the decoder reports.
    pos += std::max<size_t>(1, utf8::DecodeAt(text, pos).length);
    ++count;
  }
  return count;
}

// Cut("[ff0000]abc[-]d", 2) gives "[ff0000]ab…[-]": 'c' and 'd' are dropped, the closing markup is
// not. The ellipsis is added even when keep covers the whole text.
std::string Label::Cut(std::string_view text, size_t keep) {
  std::string out;
  size_t pos = 0;
  for (size_t shown = 0; pos < text.size();) {
    if (const size_t markup = MarkupLength(text, pos)) {
      out += text.substr(pos, markup);
      pos += markup;
      continue;
    }
    // Tested after the markup branch, so markup standing right at the cut is copied before the
    // ellipsis and colours it.
    if (shown == keep) break;
    const size_t length = std::max<size_t>(1, utf8::DecodeAt(text, pos).length);
    out += text.substr(pos, length);
    pos += length;
    ++shown;
  }
  out += "\u2026";
  while (pos < text.size()) {
    if (const size_t markup = MarkupLength(text, pos)) {
      out += text.substr(pos, markup);
      pos += markup;
    } else {
      ++pos;
    }
  }
  return out;
}

std::string Label::PlainText(std::string_view text) {
  std::string plain;
  for (const Run& run : ParseMarkup(text, {})) plain += run.text;
  return plain;
}

float Label::PrintedWidth() const {
  const std::string plain = PlainText(_text);
  const TextMeasurer& measurer = TextMeasurer::Current();
  float widest = 0;
  std::string_view rest = plain;
  while (true) {
    const size_t end = rest.find('\n');
    // On the last line end is npos and substr takes all that is left; an empty text is measured as
    // one empty line.
    widest = std::max(widest, measurer.Width(rest.substr(0, end), _fontSize, _bold));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return widest;
}

const TextMeasurer& TextMeasurer::Current() {
  return g_measurer ? *g_measurer : kEstimate;
}

void TextMeasurer::Install(const TextMeasurer* measurer) {
  // Only the pointer is kept, so the measurer must outlive its use here.
  g_measurer = measurer;
}

}  // namespace eng
