/*
 * Spends the remaining time in FixedUpdate and, at zero, sends the message through
 * FinishSendMessage, which can also be called by name. StartTimer only resumes counting and
 * SetTime changes only the full time, so a new countdown needs SetTime, then ResetTimer, then
 * StartTimer.
 */
#include "game/battle/Timer_SendMessage.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Sprite.h"

namespace qm {
using namespace eng;

Timer_SendMessage::Timer_SendMessage() {
  Handle("StartTimer", &Timer_SendMessage::StartTimer);
  Handle("StopTimer", &Timer_SendMessage::StopTimer);
  Handle("SetTime", &Timer_SendMessage::SetTime);
  Handle("ResetTimer", &Timer_SendMessage::ResetTimer);
  Handle("FinishSendMessage", &Timer_SendMessage::FinishSendMessage);
}

void Timer_SendMessage::FixedUpdate() {
  // Taken before this step's subtraction, so the gauge trails by one step; a full time of 0 gives
  // 0 instead of a division by zero.
  _gaugeFillAmount = _setTime > 0 ? _leftTime / _setTime : 0;
  if (_onTimer) {
    _leftTime -= Time::FixedDeltaTime();
    if (auto* gauge = _timerGauge.Get()) gauge->_fillAmount = _gaugeFillAmount;
    if (_leftTime <= 0) {
      // Cleared before sending, so a restart requested by the receiver is not undone here.
      _onTimer = false;
      FinishSendMessage();
    }
  }
  // Exactly 0.7 or 0.3 keeps the colour it has.
  if (auto* gauge = _timerGauge.Get()) {
    if (_gaugeFillAmount > 0.7f) {
      gauge->_color = _gaugeColor[0];
    } else if (_gaugeFillAmount > 0.3f && _gaugeFillAmount < 0.7f) {
      gauge->_color = _gaugeColor[1];
    } else if (_gaugeFillAmount < 0.3f) {
      gauge->_color = _gaugeColor[2];
    }
  }
}

void Timer_SendMessage::ResetTimer() {
  _onTimer = false;
  _gaugeFillAmount = 1;
  _leftTime = _setTime;
  if (auto* gauge = _timerGauge.Get()) gauge->_fillAmount = 1;
}

void Timer_SendMessage::FinishSendMessage() {
  if (auto* target = _sendMessageTarget.Get()) target->SendMessage(_message);
}

}  // namespace qm
