#pragma once
// What the behaviours that wait and then act share: a timed sequence waits `_delayTime`
// seconds of game time, then runs the behaviour's act. When the wait begins is each one's
// own: once, the first time the behaviour runs (for a behaviour that starts disabled, the
// first time it is enabled), or each time its object is shown (afresh each time; hiding the
// object stops a wait in progress).
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

namespace qm {

class DelayedAction : public eng::Behaviour {
 public:
  enum class Begin { WhenFirstRun, EachShowing };

  float _delayTime = 0;

  void Start() override;
  void OnEnable() override;

 protected:
  explicit DelayedAction(Begin begin) : _begin(begin) {}
  // The sequence: the wait, then the act.
  eng::Task WaitThenAct();
  virtual eng::Task Act() = 0;

 private:
  Begin _begin;
};

}  // namespace qm
