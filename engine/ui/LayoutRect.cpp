/*
 * Finds or adds an object's rectangle and derives its effective alpha and world bounds from the
 * object's parents and transform.
 */
#include "engine/ui/LayoutRect.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace eng {

LayoutRect& LayoutRect::Of(SceneObject* obj) {
  if (!obj) {
    Log::Error("LayoutRect::Of called without an object: check the reference before asking");
    // The function returns a reference, so there is no null to hand back.
    std::abort();
  }
  if (auto* rect = obj->GetComponent<LayoutRect>()) return *rect;
  return *obj->AddComponent<LayoutRect>();
}

float LayoutRect::WorldAlpha() const {
  float alpha = _alpha;
  // Ancestors without a rectangle leave the product unchanged; 0.5 under a parent of 0.5 gives
  // 0.25.
  for (SceneObject* o = Object() ? Object()->Parent() : nullptr; o; o = o->Parent()) {
    if (const auto* rect = o->GetComponent<LayoutRect>()) alpha *= rect->_alpha;
  }
  return alpha;
}

void LayoutRect::WorldBounds(Vec3& min, Vec3& max) const {
  // The pivot is the local origin: a 100 by 100 rectangle with pivot (0.5, 0.5) spans -50 to 50.
  const float left = -_pivot.x * _width, bottom = -_pivot.y * _height;
  const Vec3 corners[] = {{left, bottom},
                          {left + _width, bottom},
                          {left, bottom + _height},
                          {left + _width, bottom + _height}};
  const Affine2 world = Object() ? Object()->WorldMatrix() : Affine2{};
  const float z = Object() ? Object()->WorldPosition().z : 0;
  min = max = world.Apply(corners[0]);
  // All four corners are needed, since under rotation any of them can be the extreme one.
  for (const Vec3& c : corners) {
    const Vec3 p = world.Apply(c);
    min = {std::min(min.x, p.x), std::min(min.y, p.y), z};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), z};
  }
}

}  // namespace eng
