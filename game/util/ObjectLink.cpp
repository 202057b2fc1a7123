/*
 * Tests the index first and the object second, so both failures give null but log differently:
 * with 3 linked objects, index 3 is outside the list, while index 2 can only be gone.
 */
#include "game/util/ObjectLink.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace eng;

namespace qm {

SceneObject* ObjectLink::At(int index) const {
  if (index < 0 || index >= static_cast<int>(_object.size())) {
    Log::Warn("ObjectLink on '{}': no element {} ({} linked)", Object()->Name(), index,
              _object.size());
    return nullptr;
  }
  SceneObject* element = _object[index].Get();
  if (!element) Log::Warn("ObjectLink on '{}': element {} is gone", Object()->Name(), index);
  return element;
}

}  // namespace qm
