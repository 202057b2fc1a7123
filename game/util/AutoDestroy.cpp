/*
 * Destroys its own object through the scene tree when the inherited wait ends.
 */
#include "game/util/AutoDestroy.h"

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"

using namespace eng;

namespace qm {

Task AutoDestroy::Act() {
  Object()->Tree().Destroy(Object());
  co_return;
}

}  // namespace qm
