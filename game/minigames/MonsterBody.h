#pragma once
// The body of a monster of the tapping game. Once the sword has stopped it ("StopMove", sent
// to the monster as it is slain), it meets nothing more, so turning the hero away and back
// while it falls does not slay it twice; its picture shows the blow.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Animator;
}

namespace qm {

class MonsterBody : public eng::Behaviour {
 public:
  static constexpr const char* kHitState = "Hit";

  MonsterBody();

  eng::CompRef<eng::Animator> _picture;  // plays kHitState as the monster is slain

  void StopMove();
};

}  // namespace qm
