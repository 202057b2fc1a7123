#include "game/util/SystemStateMgr.h"

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"

using namespace eng;

namespace qm {

SystemStateMgr* SystemStateMgr::_systemStateMgr = nullptr;

void SystemStateMgr::Awake() {
  if (_systemStateMgr && _systemStateMgr != this) {
    Object()->Tree().Destroy(Object());
    return;
  }
  Object()->MarkPersistent();
  _systemStateMgr = this;
}

void SystemStateMgr::OnDestroy() {
  if (_systemStateMgr == this) _systemStateMgr = nullptr;
}

}  // namespace qm
