#pragma once
// The reveal of a speech-box text: on the named message "ResetToBeginning" the label on the
// same object is shown again from its first character, `_charsPerSecond` characters per
// second of unscaled time, until the whole text stands. Colour markup ("[ff0000]", "[-]")
// appears whole, never half. With `_wrap` set the text is first broken at blanks into lines
// that fit the label's rectangle (labels themselves only break at "\n"). A text that someone
// else puts on the label while it is being revealed is left as it is.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace qm {

class TypewriterEffect : public eng::Behaviour {
 public:
  TypewriterEffect();

  float _charsPerSecond = 40;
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

 private:
  void Show(std::string text);

  std::string _fullText;
  std::string _shown;  // what this effect last put on the label
  double _elapsed = 0;
  bool _revealing = false;
};

}  // namespace qm
