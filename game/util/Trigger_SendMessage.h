#pragma once
// A trigger volume that, when an object tagged `_triggerTag` enters it, sends `_message` to
// `_sendMessageTarget` with the entering object as the argument.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class Trigger_SendMessage : public eng::Behaviour {
 public:
  eng::ObjRef _sendMessageTarget;
  std::string _message;
  std::string _triggerTag;

  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace qm
