#pragma once
// Moves its object in a straight line from `_startPos` to `_endPos` (local positions) in
// fixed steps, covering `_speed` of the path per second, then optionally tells
// `_sendTarget` and removes itself. "StopMove" freezes it where it stands.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjRef.h"

namespace qm {

class AutoMove : public eng::Behaviour {
 public:
  AutoMove();

  eng::Vec3 _startPos;
  eng::Vec3 _endPos;
  float _speed = 0;  // fraction of the path per second
  bool _isStartPosSpawnPos = false;
  bool _isEndSendMessage = false;
  eng::ObjRef _sendTarget;
  std::string _sendMessage;
  bool _isEndDestory = false;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  // Stops the movement; the object stays where it is and the end action never runs.
  void StopMove();
  // Sends `_sendMessage` to `_sendTarget` when asked to, then destroys the object when asked to.
  void EndAction();

 private:
  eng::ObjRef _hero;
  // Progress along the path, 0 to 1. Kept in double so that summing a whole number of
  // fixed steps lands on the end exactly (100 steps of 0.02 s at speed 0.5 make 1).
  double i = 0;
  bool _isMove = false;
};

}  // namespace qm
