#pragma once
// A trigger volume that sends `_message` to `_messageTarget` when another collider enters
// it and, with `_isDestroy`, stops and removes the entering object after a delay.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class TriggerSendMessage : public eng::Behaviour {
 public:
  eng::ObjRef _messageTarget;
  std::string _message;
  bool _isDestroy = false;
  float _delayDestroyTime = 0;

  void OnTriggerEnter(eng::Collider& other) override;
  // Stops other (its "StopMove"), waits `_delayDestroyTime` seconds, moves it out of view,
  // waits 1 s more and destroys it.
  eng::Task DelayDestroy(eng::ObjRef other);
};

}  // namespace qm
