/*
 * Binds the "OnClick" message to a handler that resolves the target at the moment of the click and
 * applies the configured state, or logs a warning when nothing is there.
 */
#include "game/util/BN_ObjSetActive.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace eng;

namespace qm {

BN_ObjSetActive::BN_ObjSetActive() {
  Handle("OnClick", &BN_ObjSetActive::OnClick);
}

void BN_ObjSetActive::OnClick() {
  if (SceneObject* target = _targetObj.Get()) {
    target->SetActive(_isOn);
  } else {
    Log::Warn("BN_ObjSetActive on '{}': no target object", Object()->Name());
  }
}

}  // namespace qm
