#pragma once
// Hides its object `_delayTime` seconds after each showing, so an effect object replays
// every time it is shown. With `_useTween` its tweens are rewound and enabled just before
// hiding, ready to play again from the start at the next showing.
#include "engine/core/Behaviour.h"

namespace qm {

class AutoDisable : public eng::Behaviour {
 public:
  float _delayTime = 0;
  bool _useTween = false;

  void OnEnable() override;
  // Waits `_delayTime` seconds, rearms the tweens when asked, then hides the object.
  // Hiding the object early stops the wait; the next showing starts a fresh one.
  eng::Task AutoDestroyStart();

 private:
  void RearmTweens();
};

}  // namespace qm
