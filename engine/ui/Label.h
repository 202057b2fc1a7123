#pragma once
// A text label. The text may carry inline colour markup: "[rrggbb]" switches the colour
// from there on, "[-]" goes back to the previous colour; the markup is part of the text.
//
// A label whose text can grow (an amount, a name, a meaning) is given the fit mode Shrink:
// drawn at its font size while the text fits the label's width, else at the largest size
// that fits, never below `_minFontSize`, and at that size a line still too long is cut and
// ends in an ellipsis. A label of several lines keeps its size (its lines stay level with
// what stands beside them) and only cuts. The text itself stays as it was set; only its
// drawing fits.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Label : public Behaviour {
 public:
  enum class Align { Left, Center, Right };
  enum class Effect { None, Shadow, Outline };
  enum class Fit { Overflow, Shrink };
  // Smaller text is no longer comfortably read on a phone (UI units, 1280 the screen's height).
  static constexpr int kReadableFontSize = 18;

  Label() = default;
  explicit Label(std::string text, int fontSize = 32, Color color = {})
      : _text(std::move(text)), _fontSize(fontSize), _color(color) {}

  std::string _text;
  int _fontSize = 32;
  Color _color;
  Align _align = Align::Center;
  Effect _effect = Effect::None;
  Color _effectColor{0, 0, 0, 1};
  bool _bold = false;
  float _lineSpacing = 1.2f;  // line height as a multiple of the font size
  Fit _fit = Fit::Overflow;
  int _minFontSize = kReadableFontSize;  // the smallest size Shrink goes down to

  void Awake() override;  // makes sure the object has a rectangle
  const std::string& Text() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }

  struct Run {
    std::string text;
    Color color;
  };
  // Splits text into runs of one colour (markup removed); line breaks stay in the runs.
  static std::vector<Run> ParseMarkup(std::string_view text, Color base);
  // The text without markup.
  static std::string PlainText(std::string_view text);
  // Width of the widest line as drawn, in UI units (the drawing back end measures; without
  // one a fixed average glyph width is assumed).
  float PrintedWidth() const;

  // What a text drawn in the Shrink mode shows: the size and the text (cut lines end in "…").
  struct Fitted {
    std::string text;
    int fontSize = 0;
  };
  // widthOf(plainLine, size) measures a line at a size in the units of width.
  template <class WidthOf>
  static Fitted FitToWidth(std::string_view text, int fontSize, int minFontSize, float width,
                           WidthOf widthOf);
  static size_t VisibleLength(std::string_view text);
  // The first `keep` visible characters of text and an ellipsis; the markup of the rest is
  // kept, so the colours of what follows stay as they were.
  static std::string Cut(std::string_view text, size_t keep);
};

// Measures text for layout; the drawing back end installs its own.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual float Width(std::string_view plainLine, int fontSize, bool bold) const = 0;
  static const TextMeasurer& Current();
  static void Install(const TextMeasurer* measurer);  // null: the fixed estimate
};

// --- implementation of the template ---

template <class WidthOf>
Label::Fitted Label::FitToWidth(std::string_view text, int fontSize, int minFontSize, float width,
                                WidthOf widthOf) {
  std::vector<std::string_view> lines;
  for (size_t from = 0;;) {
    const size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  const auto fits = [&](std::string_view line, int size) {
    return widthOf(PlainText(line), size) <= width;
  };
  const auto allFit = [&](int size) {
    for (std::string_view line : lines) {
      if (!fits(line, size)) return false;
    }
    return true;
  };
  Fitted out{std::string(text), fontSize};
  if (width <= 0 || allFit(fontSize)) return out;
  if (lines.size() == 1) {
    const int floor = std::min(fontSize, std::max(1, minFontSize));
    for (int size = fontSize - 1; size >= floor; --size) {
      out.fontSize = size;
      if (allFit(size)) return out;
    }
  }
  // Cut what is still too long: the longest prefix that fits with the ellipsis after it.
  out.text.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.text += '\n';
    if (fits(lines[i], out.fontSize)) {
      out.text += lines[i];
      continue;
    }
    size_t lo = 0, hi = VisibleLength(lines[i]);
    while (lo < hi) {
      const size_t mid = (lo + hi + 1) / 2;
      if (fits(Cut(lines[i], mid), out.fontSize)) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    out.text += Cut(lines[i], lo);
  }
  return out;
}

}  // namespace eng
