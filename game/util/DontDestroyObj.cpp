/*
 * Marks the object persistent as soon as it awakes.
 */
#include "game/util/DontDestroyObj.h"

#include "engine/core/SceneObject.h"

namespace qm {

void DontDestroyObj::Awake() {
  Object()->MarkPersistent();
}

}  // namespace qm
