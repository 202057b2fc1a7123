#pragma once
// A button that glides `_moveTarget` to the local position `_moveTargetPosition` with the
// target's spring mover.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjRef.h"

namespace qm {

class BN_SpringPosition : public eng::Behaviour {
 public:
  BN_SpringPosition();

  eng::ObjRef _moveTarget;
  eng::Vec3 _moveTargetPosition;

  void OnClick();
};

}  // namespace qm
