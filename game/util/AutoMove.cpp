/*
 * Moves its object in a straight line between two local positions in fixed steps, then sends an
 * optional message and may destroy the object. Start sets it going, and a "StopMove" message halts
 * it where it is, without the end action.
 */
#include "game/util/AutoMove.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"

using namespace eng;

namespace qm {

AutoMove::AutoMove() {
  Handle("StopMove", &AutoMove::StopMove);
}

void AutoMove::Awake() {
  _hero = Object();
  if (_isStartPosSpawnPos) _startPos = Object()->LocalPosition();
}

void AutoMove::Start() {
  _isMove = true;
}

void AutoMove::FixedUpdate() {
  if (!_isMove) return;
  // The exact step length in double: the float one would fall short of 1 after 1 / _speed s.
  i += TimeState::kFixedStep * _speed;
  // Clamped so that the last step lands on _endPos even when i passes 1. At _speed 2 the move
  // takes half a second.
  const float t = static_cast<float>(std::clamp(i, 0.0, 1.0));
  _hero->SetLocalPosition(Vec3::Lerp(_startPos, _endPos, t));
  if (i >= 1) {
    _isMove = false;
    EndAction();
  }
}

void AutoMove::StopMove() {
  _isMove = false;
}

void AutoMove::EndAction() {
  if (_isEndSendMessage) {
    if (SceneObject* target = _sendTarget.Get()) {
      target->SendMessage(_sendMessage);
    } else {
      Log::Warn("AutoMove on '{}': no target for '{}'", Object()->Name(), _sendMessage);
    }
  }
  if (_isEndDestory) Object()->Tree().Destroy(Object());
}

}  // namespace qm
