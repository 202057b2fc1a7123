/*
 * Both engine hooks lead to the same sequence, and `_begin` lets just one of them start it, so a
 * first showing begins one wait, not two.
 */
#include "game/util/DelayedAction.h"

namespace qm {
using namespace eng;

void DelayedAction::Start() {
  if (_begin == Begin::WhenFirstRun) StartCoroutine(WaitThenAct());
}

void DelayedAction::OnEnable() {
  if (_begin == Begin::EachShowing) StartCoroutine(WaitThenAct());
}

Task DelayedAction::WaitThenAct() {
  co_await Wait(_delayTime);
  co_await Act();
}

}  // namespace qm
