#include "engine/ui/TextInput.h"

#include "engine/ui/LayoutRect.h"
#include "engine/ui/Utf8.h"

namespace eng {

void TextInput::Awake() {
  LayoutRect::Of(Object());
}

void TextInput::SetValue(std::string value) {
  // One line only: a pasted line break would otherwise end up in ids and passwords.
  std::erase_if(value, [](char c) { return c == '\n' || c == '\r'; });
  if (_characterLimit > 0) {
    value.resize(utf8::PrefixBytes(value, static_cast<size_t>(_characterLimit)));
  }
  _value = std::move(value);
}

}  // namespace eng
