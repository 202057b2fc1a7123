#pragma once
// The reveal of a speech-box text: on the named message "ResetToBeginning" the label on the
// same object is shown again from its first character, `_charsPerSecond` characters per
// second of unscaled time, until the whole text stands. Colour markup ("[ff0000]", "[-]")
// appears whole, never half. With `_wrap` set the text is first broken at blanks into lines
// that fit the label's rectangle (labels themselves only break at "\n"). With `_revealWithin`
// above 0 a text stands whole at most that many seconds after its reveal began:
// `_charsPerSecond` stays the slowest pace, and only a text too long for it is revealed faster.
// A text that someone else puts on the label while it is being revealed is left as it is.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace qm {

class TypewriterEffect : public eng::Behaviour {
 public:
  TypewriterEffect();

  float _charsPerSecond = 40;
  float _revealWithin = 0;  // seconds; 0: no limit
  bool _wrap = true;

  void Update() override;
  // Starts the reveal of the label's current text.
  void ResetToBeginning();
  bool IsRevealing() const { return _revealing; }

  // text broken at blanks into lines no wider than width when drawn at fontSize; a word wider
  // than width stands on a line of its own. Existing line breaks stay.
  static std::string Wrapped(std::string_view text, float width, int fontSize, bool bold);
  // The first `characters` visible characters of text, with the markup among them.
  static std::string VisiblePrefix(std::string_view text, size_t characters);
  // The number of visible characters of text (markup not counted).
  static size_t VisibleLength(std::string_view text);

 private:
  void Show(std::string text);

  std::string _fullText;
  std::string _shown;  // what this effect last put on the label
  double _elapsed = 0;
  double _pace = 0;  // characters per second of the reveal running
  bool _revealing = false;
};

}  // namespace qm
