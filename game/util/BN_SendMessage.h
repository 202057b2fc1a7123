#pragma once
// A button that sends the named message `_message` to `_sendMessageTarget` with no argument.
#include "game/util/MessageButton.h"

namespace qm {

class BN_SendMessage : public MessageButton {
 public:
  BN_SendMessage() : MessageButton("BN_SendMessage") {}
};

}  // namespace qm
