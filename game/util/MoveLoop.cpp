#include "game/util/MoveLoop.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"

using namespace eng;

namespace qm {

void MoveLoop::Start() {
  _moveUp = true;
  if (!_isAnimation) return;
  if (auto* animator = Object()->GetComponent<Animator>()) {
    animator->Play(_aniName);
  } else {
    Log::Warn("MoveLoop on '{}': no animator to play '{}'", Object()->Name(), _aniName);
  }
}

// The three phases run in this order within one frame, so the rest at an end counts down
// from the very frame in which the end was reached (a rest of 0 turns back at once).
void MoveLoop::Update() {
  const float dt = Time::DeltaTime();
  if (_moveUp && !_movePause) MoveUp(dt);
  if (_moveDown && !_movePause) MoveDown(dt);
  if (_movePause) Rest(dt);
}

void MoveLoop::MoveUp(float dt) {
  Object()->Translate(Vec3(1, 0, 0) * (dt * _speed), Space::World);
  if (Object()->LocalPosition().x < _maxX) return;
  _moveUp = false;
  _moveDown = true;
  BeginRest();
}

void MoveLoop::MoveDown(float dt) {
  Object()->Translate(Vec3(-1, 0, 0) * (dt * _speed), Space::World);
  if (Object()->LocalPosition().x > _minX) return;
  _moveUp = true;
  _moveDown = false;
  BeginRest();
}

void MoveLoop::BeginRest() {
  _movePause = true;
  _waitTime = _pauseTime;
}

void MoveLoop::Rest(float dt) {
  _waitTime -= dt;
  if (_waitTime <= 0) _movePause = false;
}

}  // namespace qm
