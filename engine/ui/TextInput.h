#pragma once
// A one-line text input. Typing (or a script's `type`) sets its value; the drawing back
// end shows the value, or the placeholder while empty, with a caret while selected.
#include <string>

#include "engine/core/Behaviour.h"

namespace eng {

class TextInput : public Behaviour {
 public:
  std::string _value;
  std::string _placeholder;
  int _characterLimit = 0;   // 0: no limit (counted in characters, not bytes)
  bool _isPassword = false;  // drawn as dots
  bool _selected = false;

  void Awake() override;  // makes sure the object has a rectangle
  const std::string& Value() const { return _value; }
  // Sets the value as typing would, cut to the character limit.
  void SetValue(std::string value);
  void Select(bool selected) { _selected = selected; }
};

}  // namespace eng
