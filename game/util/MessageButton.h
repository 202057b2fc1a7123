#pragma once
// What the three message-sending buttons share: on a click, the named message `_message`
// goes to `_sendMessageTarget`, with the argument the button carries (none, an int or a text).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Message.h"
#include "engine/core/ObjRef.h"

namespace qm {

class MessageButton : public eng::Behaviour {
 public:
  eng::ObjRef _sendMessageTarget;
  std::string _message;

  void OnClick();

 protected:
  explicit MessageButton(const char* kind);  // the behaviour's name, for the log
  virtual eng::MessageArg Argument() const { return {}; }

 private:
  const char* _kind;
};

}  // namespace qm
