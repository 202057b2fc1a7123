#pragma once
// Keeps its object (with its root) alive across scene changes.
#include "engine/core/Behaviour.h"

namespace qm {

class DontDestroyObj : public eng::Behaviour {
 public:
  void Awake() override;
};

}  // namespace qm
