#pragma once
// Removes its object `_delayTime` seconds of game time after the object first runs.
#include "game/util/DelayedAction.h"

namespace qm {

class AutoDestroy : public DelayedAction {
 public:
  AutoDestroy() : DelayedAction(Begin::WhenFirstRun) {}
  // Waits `_delayTime` seconds, then destroys the object.
  eng::Task AutoDestroyStart() { return WaitThenAct(); }

 protected:
  eng::Task Act() override;
};

}  // namespace qm
