/*
 * Reports an entering collider to the target and, if asked to, runs a timed sequence that stops
 * the entering object, moves it away and destroys it.
 */
#include "game/util/TriggerSendMessage.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/Collider.h"

using namespace eng;

namespace qm {

namespace {
const Vec3 kOutOfView{0, 1000, 1000};
constexpr double kRemoveDelay = 1;
}  // namespace

void TriggerSendMessage::OnTriggerEnter(Collider& other) {
  if (SceneObject* target = _messageTarget.Get()) {
    target->SendMessage(_message);
  } else {
    Log::Warn("TriggerSendMessage on '{}': no target for '{}'", Object()->Name(), _message);
  }
  // Independent of the message: the removal starts even when the target is missing.
  if (_isDestroy) StartCoroutine(DelayDestroy(other.Object()));
}

// Takes the reference by value because the coroutine outlives the call that starts it. The object
// may vanish during either wait, so the reference is tested again after each. With
// `_delayDestroyTime` at 2, the object stops at 0 s, is moved at 2 s and destroyed at 3 s.
Task TriggerSendMessage::DelayDestroy(ObjRef other) {
  if (!other) co_return;
  other->SendMessage("StopMove");
  co_await Wait(_delayDestroyTime);
  if (!other) co_return;
  other->SetLocalPosition(kOutOfView);
  co_await Wait(kRemoveDelay);
  if (other) other->Tree().Destroy(other.Get());
}

}  // namespace qm
