#pragma once
// A button that sends the named message `_message` to `_sendMessageTarget` with `_value` as
// its int argument.
#include "game/util/MessageButton.h"

namespace qm {

class BN_SendMessageWithInt : public MessageButton {
 public:
  BN_SendMessageWithInt() : MessageButton("BN_SendMessageWithInt") {}

  int _value = 0;

 protected:
  eng::MessageArg Argument() const override { return _value; }
};

}  // namespace qm
