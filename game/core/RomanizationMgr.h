#pragma once
// The romanization switch of the options panel: whether the battle shows the pronunciation
// line under studied-language words ("Romanization" 1 on, 0 off; on from the first time the
// switch runs).
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class RomanizationMgr : public eng::Behaviour {
 public:
  RomanizationMgr();

  eng::ObjRef _checkMarkRomanization;

  void Start() override;

  // Shows the check mark for 1, hides it for 0; another value leaves it as it is.
  void CheckRomanization();
  // 1 becomes 0 and 0 becomes 1; another value stays.
  void RomanizationOnOff();
};

}  // namespace qm
