/*
 * Each fixed step lowers the z angle by the step's length times the rate, so a step of 0.02 s
 * takes off 8 degrees.
 */
#include "game/util/AutoRotateObj.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace eng;

namespace qm {

void AutoRotateObj::FixedUpdate() {
  SceneObject* self = Object();
  self->SetEulerAngles(self->EulerAngles() -
                       Vec3(0, 0, 1) * (Time::FixedDeltaTime() * kDegreesPerSecond));
}

}  // namespace qm
