/*
 * One click handler serves the derived buttons: the virtual Argument() supplies what each one
 * sends, and `_kind` names the button in the warning about a missing target.
 */
#include "game/util/MessageButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace eng;

namespace qm {

// Keeps the pointer, not a copy of the text, so `kind` must outlive the button, as a string
// literal does.
MessageButton::MessageButton(const char* kind) : _kind(kind) {
  Handle("OnClick", &MessageButton::OnClick);
}

void MessageButton::OnClick() {
  if (SceneObject* target = _sendMessageTarget.Get()) {
    target->SendMessage(_message, Argument());
  } else {
    Log::Warn("{} on '{}': no target for '{}'", _kind, Object()->Name(), _message);
  }
}

}  // namespace qm
