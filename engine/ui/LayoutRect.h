#pragma once
// The rectangle of a UI object: size and pivot in UI units, and an alpha that multiplies
// everything drawn at and below the object. Sprites, labels, buttons, inputs and grids use
// the rectangle of their own object (adding one when it is missing).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class SceneObject;

class LayoutRect : public Behaviour {
 public:
  LayoutRect() = default;
  LayoutRect(float width, float height) : _width(width), _height(height) {}

  float _width = 100;
  float _height = 100;
  // 0..1 on each axis: (0.5, 0.5) is the centre, x = 0 the left edge, y = 1 the top edge.
  Vec3 _pivot{0.5f, 0.5f, 0};
  float _alpha = 1;

  // The rectangle of obj, added when missing.
  static LayoutRect& Of(SceneObject* obj);
  // Alpha of this object times the alphas of its ancestors.
  float WorldAlpha() const;
  // Corners in world units (min, max), from the pivot, size and world transform.
  void WorldBounds(Vec3& min, Vec3& max) const;
};

}  // namespace eng
