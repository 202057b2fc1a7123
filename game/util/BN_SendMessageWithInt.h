#pragma once
// A button that sends the named message `_message` to `_sendMessageTarget` with `_value` as its int
// argument.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class BN_SendMessageWithInt : public eng::Behaviour {
 public:
  BN_SendMessageWithInt();

  eng::ObjRef _sendMessageTarget;
  std::string _message;
  int _value = 0;

  void OnClick();
};

}  // namespace qm
