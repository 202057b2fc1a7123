#pragma once
// A button that shows `_targetObj` when `_isOn`, else hides it.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class BN_ObjSetActive : public eng::Behaviour {
 public:
  BN_ObjSetActive();

  eng::ObjRef _targetObj;
  bool _isOn = false;

  void OnClick();
};

}  // namespace qm
