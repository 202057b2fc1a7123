#pragma once
// The answer timer: counts the answer time down in fixed steps, shows the remaining
// fraction on its gauge sprite in one of three colours, and sends its message to its target
// when the time is up.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Sprite;
}

namespace qm {

class Timer_SendMessage : public eng::Behaviour {
 public:
  Timer_SendMessage();

  bool _onTimer = false;
  float _setTime = 0;
  eng::CompRef<eng::Sprite> _timerGauge;
  // Colours for much (> 0.7), some (between 0.3 and 0.7) and little (< 0.3) time left.
  std::array<eng::Color, 3> _gaugeColor{};
  eng::ObjRef _sendMessageTarget;
  std::string _message;
  float _gaugeFillAmount = 1;
  float _leftTime = 0;

  void FixedUpdate() override;
  void StartTimer() { _onTimer = true; }
  void StopTimer() { _onTimer = false; }
  void SetTime(float seconds) { _setTime = seconds; }
  void ResetTimer();
  void FinishSendMessage();
};

}  // namespace qm
