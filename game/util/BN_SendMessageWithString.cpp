/*
 * On "OnClick" resolves the target and passes the message on with the text the button holds at
 * that moment; without a target it logs a warning and sends nothing.
 */
#include "game/util/BN_SendMessageWithString.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace eng;

namespace qm {

BN_SendMessageWithString::BN_SendMessageWithString() {
  Handle("OnClick", &BN_SendMessageWithString::OnClick);
}

void BN_SendMessageWithString::OnClick() {
  if (SceneObject* target = _sendMessageTarget.Get()) {
    target->SendMessage(_message, _value);
  } else {
    Log::Warn("BN_SendMessageWithString on '{}': no target for '{}'", Object()->Name(), _message);
  }
}

}  // namespace qm
