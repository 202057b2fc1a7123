#pragma once
// Fixes the aspect ratio of the camera on its object (or on a child) to a 9 by 16 portrait
// view.
#include "engine/core/Behaviour.h"

namespace qm {

class Camera_Resolution : public eng::Behaviour {
 public:
  static constexpr float kPortraitAspect = 9.f / 16.f;  // width / height

  void Start() override;
};

}  // namespace qm
