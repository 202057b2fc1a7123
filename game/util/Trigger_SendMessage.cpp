/*
 * Ignores objects with another tag without logging, and hands the entering object to the target so
 * that the receiver knows which one to act on; a missing target is logged only when the tag
 * matched.
 */
#include "game/util/Trigger_SendMessage.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

using namespace eng;

namespace qm {

void Trigger_SendMessage::OnTriggerEnter(Collider& other) {
  SceneObject* entering = other.Object();
  if (!entering->CompareTag(_triggerTag)) return;
  if (SceneObject* target = _sendMessageTarget.Get()) {
    target->SendMessage(_message, entering);
  } else {
    Log::Warn("Trigger_SendMessage on '{}': no target for '{}'", Object()->Name(), _message);
  }
}

}  // namespace qm
