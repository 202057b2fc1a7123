#pragma once
// The camera of a scene: its aspect ratio (width / height) decides the shape of the view
// the window letter-boxes the UI space into.
#include "engine/core/Behaviour.h"

namespace eng {

class Camera : public Behaviour {
 public:
  float _aspect = 0.5625f;
};

}  // namespace eng
