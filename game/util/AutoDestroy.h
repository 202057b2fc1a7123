#pragma once
// Removes its object `_delayTime` seconds of game time after the object first runs.
#include "engine/core/Behaviour.h"

namespace qm {

class AutoDestroy : public eng::Behaviour {
 public:
  float _delayTime = 0;

  void Start() override;
  // Waits `_delayTime` seconds, then destroys the object.
  eng::Task AutoDestroyStart();
};

}  // namespace qm
