/*
 * Hides its own object when the inherited wait ends, after an optional tween rewind.
 */
#include "game/util/AutoDisable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Tween.h"

using namespace eng;

namespace qm {

Task AutoDisable::Act() {
  if (_useTween) RearmTweens();
  Object()->SetActive(false);
  co_return;
}

void AutoDisable::RearmTweens() {
  SceneObject* self = Object();
  self->SendMessage("ResetToBeginning");
  // Either tween may be absent; only these two types are enabled again.
  if (auto* position = self->GetComponent<TweenPosition>()) position->SetEnabled(true);
  if (auto* alpha = self->GetComponent<TweenAlpha>()) alpha->SetEnabled(true);
}

}  // namespace qm
