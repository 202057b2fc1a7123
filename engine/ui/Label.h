#pragma once
// A text label. The text may carry inline colour markup: "[rrggbb]" switches the colour
// from there on, "[-]" goes back to the previous colour; the markup is part of the text.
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
};

// Measures text for layout; the drawing back end installs its own.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual float Width(std::string_view plainLine, int fontSize, bool bold) const = 0;
  static const TextMeasurer& Current();
  static void Install(const TextMeasurer* measurer);  // null: the fixed estimate
};

}  // namespace eng
