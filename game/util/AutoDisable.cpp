#include "game/util/AutoDisable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Tween.h"

using namespace eng;

namespace qm {

void AutoDisable::OnEnable() {
  StartCoroutine(AutoDestroyStart());
}

Task AutoDisable::AutoDestroyStart() {
  co_await Wait(_delayTime);
  if (_useTween) RearmTweens();
  Object()->SetActive(false);
}

void AutoDisable::RearmTweens() {
  SceneObject* self = Object();
  self->SendMessage("ResetToBeginning");
  if (auto* position = self->GetComponent<TweenPosition>()) position->SetEnabled(true);
  if (auto* alpha = self->GetComponent<TweenAlpha>()) alpha->SetEnabled(true);
}

}  // namespace qm
