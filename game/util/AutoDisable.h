#pragma once
// Hides its object `_delayTime` seconds after each showing, so an effect object replays
// every time it is shown. With `_useTween` its tweens are rewound and enabled just before
// hiding, ready to play again from the start at the next showing.
#include "game/util/DelayedAction.h"

namespace qm {

class AutoDisable : public DelayedAction {
 public:
  AutoDisable() : DelayedAction(Begin::EachShowing) {}

  bool _useTween = false;

  // Waits `_delayTime` seconds, rearms the tweens when asked, then hides the object.
  // Hiding the object early stops the wait; the next showing starts a fresh one.
  eng::Task AutoDestroyStart() { return WaitThenAct(); }

 protected:
  eng::Task Act() override;

 private:
  void RearmTweens();
};

}  // namespace qm
