#pragma once
// A button that sends the named message `_message` to `_sendMessageTarget` with `_value` as
// its text argument.
#include <string>

#include "game/util/MessageButton.h"

namespace qm {

class BN_SendMessageWithString : public MessageButton {
 public:
  BN_SendMessageWithString() : MessageButton("BN_SendMessageWithString") {}

  std::string _value;

 protected:
  eng::MessageArg Argument() const override { return _value; }
};

}  // namespace qm
