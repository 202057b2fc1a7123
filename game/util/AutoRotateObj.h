#pragma once
// Spins its object about the z axis, the angle decreasing by 400 degrees per second of game
// time (fixed steps, so a paused game stands still).
#include "engine/core/Behaviour.h"

namespace qm {

class AutoRotateObj : public eng::Behaviour {
 public:
  static constexpr float kDegreesPerSecond = 400;

  void FixedUpdate() override;
};

}  // namespace qm
