#pragma once
// A button that sends the named message `_message` to `_sendMessageTarget` with no argument.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class BN_SendMessage : public eng::Behaviour {
 public:
  BN_SendMessage();

  eng::ObjRef _sendMessageTarget;
  std::string _message;

  void OnClick();
};

}  // namespace qm
