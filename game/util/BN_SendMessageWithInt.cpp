/*
 * On "OnClick" resolves the target and passes the message on with the number the button holds at
 * that moment; without a target it logs a warning and sends nothing.
 */
#include "game/util/BN_SendMessageWithInt.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace eng;

namespace qm {

BN_SendMessageWithInt::BN_SendMessageWithInt() {
  Handle("OnClick", &BN_SendMessageWithInt::OnClick);
}

void BN_SendMessageWithInt::OnClick() {
  if (SceneObject* target = _sendMessageTarget.Get()) {
    target->SendMessage(_message, _value);
  } else {
    Log::Warn("BN_SendMessageWithInt on '{}': no target for '{}'", Object()->Name(), _message);
  }
}

}  // namespace qm
