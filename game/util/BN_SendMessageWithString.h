#pragma once
// A button that sends the named message `_message` to `_sendMessageTarget` with `_value` as its
// text argument.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class BN_SendMessageWithString : public eng::Behaviour {
 public:
  BN_SendMessageWithString();

  eng::ObjRef _sendMessageTarget;
  std::string _message;
  std::string _value;

  void OnClick();
};

}  // namespace qm
