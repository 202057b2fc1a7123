#pragma once
// A button that hides `_targetObj`.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class BN_ObjectHide : public eng::Behaviour {
 public:
  BN_ObjectHide();

  eng::ObjRef _targetObj;

  void OnClick();
};

}  // namespace qm
