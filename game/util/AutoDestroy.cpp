#include "game/util/AutoDestroy.h"

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"

using namespace eng;

namespace qm {

void AutoDestroy::Start() {
  StartCoroutine(AutoDestroyStart());
}

Task AutoDestroy::AutoDestroyStart() {
  co_await Wait(_delayTime);
  Object()->Tree().Destroy(Object());
}

}  // namespace qm
