#include "game/util/BN_SpringPosition.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/SpringPosition.h"

using namespace eng;

namespace qm {

BN_SpringPosition::BN_SpringPosition() {
  Handle("OnClick", &BN_SpringPosition::OnClick);
}

void BN_SpringPosition::OnClick() {
  SceneObject* target = _moveTarget.Get();
  if (!target) {
    Log::Warn("BN_SpringPosition on '{}': no object to move", Object()->Name());
    return;
  }
  // Keep the strength the scene gave the target's mover, if it has one.
  const auto* spring = target->GetComponent<SpringPosition>();
  SpringPosition::Begin(target, _moveTargetPosition, spring ? spring->_strength : 10);
}

}  // namespace qm
