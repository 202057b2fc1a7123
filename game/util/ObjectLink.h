#pragma once
// An ordered list of related scene objects that controllers reach by index (the battle's
// effects, animators, models and stars).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class ObjectLink : public eng::Behaviour {
 public:
  std::vector<eng::ObjRef> _object;

  // Element index; null (and one log line) when the index is outside the list or the
  // object is gone, so a scene with a short list cannot crash its controller.
  eng::SceneObject* At(int index) const;
};

}  // namespace qm
