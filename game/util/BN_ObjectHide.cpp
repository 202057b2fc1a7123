/*
 * On "OnClick" deactivates the target and has no way to show it again; a reference that yields no
 * object only logs a warning.
 */
#include "game/util/BN_ObjectHide.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace eng;

namespace qm {

BN_ObjectHide::BN_ObjectHide() {
  Handle("OnClick", &BN_ObjectHide::OnClick);
}

void BN_ObjectHide::OnClick() {
  if (SceneObject* target = _targetObj.Get()) {
    target->SetActive(false);
  } else {
    Log::Warn("BN_ObjectHide on '{}': no target object", Object()->Name());
  }
}

}  // namespace qm
