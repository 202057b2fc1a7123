#pragma once
// Carries the infinite-dungeon flag from the lobby into the battle. The first instance
// survives scene changes and registers itself; a later copy (every scene may carry one)
// destroys its own object at creation, so the flag keeps the value set earlier.
#include "engine/core/Behaviour.h"

namespace qm {

class SystemStateMgr : public eng::Behaviour {
 public:
  // The registered instance; null while none exists.
  static SystemStateMgr* _systemStateMgr;

  bool _isInfiniteDungeon = false;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace qm
