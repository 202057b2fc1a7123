/*
 * Begin sets the target and enables the mover; Update then closes part of the distance each frame
 * until it snaps and disables itself.
 */
#include "engine/ui/SpringPosition.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace eng {
namespace {
constexpr float kSnapDistance = 0.1f;
}

void SpringPosition::Update() {
  SceneObject* obj = Object();
  const Vec3 target = _target;
  Vec3 next = target;
  if (_strength > 0) {
    // The exponential makes the glide independent of frame rate: at strength 10, one 0.1 s step or
    // two of 0.05 s both keep about 0.37 of the distance.
    const float keep = std::exp(-_strength * Time::UnscaledDeltaTime());
    next = target + (obj->LocalPosition() - target) * keep;
  }
  if ((next - target).Length() < kSnapDistance) {
    obj->SetLocalPosition(target);
    SetEnabled(false);
    return;
  }
  obj->SetLocalPosition(next);
}

SpringPosition* SpringPosition::Begin(SceneObject* obj, Vec3 target, float strength) {
  if (!obj) {
    Log::Error("SpringPosition::Begin without an object: nothing moves");
    return nullptr;
  }
  auto* spring = obj->GetComponent<SpringPosition>();
  if (!spring) spring = obj->AddComponent<SpringPosition>();
  spring->_target = target;
  spring->_strength = strength;
  spring->SetEnabled(true);
  return spring;
}

}  // namespace eng
