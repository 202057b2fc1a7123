#pragma once
// Energy: one point is spent to enter a stage. The manager holds the count and its ceiling,
// shows them, refills one point per 600 seconds of wall-clock time while the count is below
// the ceiling (catching up on the time the game was closed), and counts down to the next
// point. The lobby start sets the stored count to 1000.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
}

namespace qm {

class ApMgr : public eng::Behaviour {
 public:
  static constexpr float kSecondsPerPoint = 600;
  static constexpr int kLobbyStartAp = 1000;

  ApMgr();

  static ApMgr* _apMgr;

  int _userAp = 0;
  int _userApMax = 0;
  float _delayTime = 0;   // whole minutes since "LastPlayTime" at the last catch-up
  float _chargeTime = 0;  // seconds gathered toward the next point
  bool _isApCharge = false;
  std::string _apChargeTime;  // the countdown text last shown
  bool _isGameStart = false;
  eng::CompRef<eng::Label> _apCount;          // "Label_ApCount"
  eng::CompRef<eng::Label> _chargeTimeLabel;  // "Label_ChargeTime"

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  // Spends one point for a stage entry; false (nothing spent) when the stored count is 0 or
  // less.
  bool ApCheckAndApCount();
  // Adds points, without a ceiling, then catches up. Also the named message "SubmitAp".
  void SubmitAp(int _value);
  // Credits the points earned since "LastPlayTime" and restarts or stops the countdown.
  void CountSystemTimeDelay();
  void ApLabelUpdate();
  void SaveCurrentSystemTime();

  // The countdown text for the seconds still to wait: whole seconds, split into minutes and
  // two-digit seconds ("7:30").
  static std::string CountdownText(float remainingSeconds);

 private:
  // Seconds from the stored "LastPlayTime" to now, never negative; 0 when the stored time is
  // missing or unreadable.
  static double SecondsSinceLastPlay();
  // The stored "LastChargeTime"; 0 when it is missing, unreadable or negative.
  static float StoredChargeTime();
  void Refill(double elapsedSeconds);
  void ShowCountdown(bool shown);
};

}  // namespace qm
