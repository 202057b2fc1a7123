/*
 * Once, at start, looks for a camera on the object or below it and sets its width-to-height ratio
 * to 0.5625; without a camera it logs a warning and changes nothing.
 */
#include "game/util/Camera_Resolution.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Camera.h"

using namespace eng;

namespace qm {

void Camera_Resolution::Start() {
  auto* camera = Object()->GetComponentInChildren<Camera>(true);
  if (!camera) {
    Log::Warn("Camera_Resolution on '{}': no camera on the object or its children",
              Object()->Name());
    return;
  }
  camera->_aspect = kPortraitAspect;
}

}  // namespace qm
