/*
 * On "OnClick" resolves the target and passes the message on without an argument; when there is no
 * target, the warning names both this object and the message.
 */
#include "game/util/BN_SendMessage.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace eng;

namespace qm {

BN_SendMessage::BN_SendMessage() {
  Handle("OnClick", &BN_SendMessage::OnClick);
}

void BN_SendMessage::OnClick() {
  if (SceneObject* target = _sendMessageTarget.Get()) {
    target->SendMessage(_message);
  } else {
    Log::Warn("BN_SendMessage on '{}': no target for '{}'", Object()->Name(), _message);
  }
}

}  // namespace qm
