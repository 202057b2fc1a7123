#pragma once
// Glides its object to a target local position: the distance shrinks exponentially at
// `_strength` per second (10 by default: a 1500-unit glide is within 1 unit after about
// 0.75 s) and the object snaps to the target within 0.1 unit, after which the mover
// disables itself. A strength of 0 or less jumps to the target. Runs in unscaled time, so
// panels move while the game is paused.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class SceneObject;

class SpringPosition : public Behaviour {
 public:
  SpringPosition() = default;
  explicit SpringPosition(Vec3 target, float strength = 10)
      : _target(target), _strength(strength) {}

  Vec3 _target;
  float _strength = 10;

  void Update() override;
  // Sets obj's mover (adding one) to glide to target and enables it.
  static SpringPosition* Begin(SceneObject* obj, Vec3 target, float strength = 10);
};

}  // namespace eng
