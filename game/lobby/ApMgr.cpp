/*
 * Turns wall-clock time into energy points and shows the count and the countdown.
 * CountSystemTimeDelay is the centre: it measures the time since the stored play time, lets Refill
 * credit it, then stores the new time and the seconds left over. Start, focus changes, SubmitAp
 * and the end of a countdown all lead there. Update adds frame time for the display, but points
 * are credited from the stored clock time. The stored time and the stored seconds belong together
 * and are written as a pair.
 */
#include "game/lobby/ApMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/NumberFormat.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Label.h"
#include "game/core/Amounts.h"
#include "game/core/ClockTimeText.h"
#include "game/core/PlayerKeys.h"
#include "game/core/Wallet.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

ApMgr* ApMgr::_apMgr = nullptr;

namespace {

// Stored seconds: general decimal form with up to 7 significant digits ("0", "150", "12.5").
std::string SecondsText(float seconds) {
  return fmt::format("{:.7g}", seconds);
}

}  // namespace

ApMgr::ApMgr() {
  Handle("SubmitAp", &ApMgr::SubmitAp);
}

void ApMgr::Awake() {
  _apMgr = this;
  _apCount = ComponentNamed<Label>("Energy", "Label_ApCount");
  _chargeTimeLabel = ComponentNamed<Label>("Energy", "Label_ChargeTime");
  ShowCountdown(false);
}

void ApMgr::OnDestroy() {
  // Another instance may have registered itself since; its pointer must survive this one's end.
  if (_apMgr == this) _apMgr = nullptr;
}

void ApMgr::Start() {
  _userApMax = keys::kUserApMax.Get();
  Wallet::Set(Currency::Energy, _userAp, kLobbyStartAp);
  ApLabelUpdate();
  CountSystemTimeDelay();
  _isGameStart = true;
}

void ApMgr::OnApplicationFocus(bool /*focused*/) {
  // Before Start both count and ceiling are 0, which would pass for a full count and overwrite the
  // stored play time, losing the time away.
  if (!_isGameStart) return;
  CountSystemTimeDelay();
  Log::Info("Focus");
}

bool ApMgr::ApCheckAndApCount() {
  _userApMax = keys::kUserApMax.Get();
  _userAp = Wallet::Stored(Currency::Energy);
  // _userAp holds the count read before the spending until ApLabelUpdate reads the store again.
  return Wallet::SpendStored(Currency::Energy, 1);
}

void ApMgr::SubmitAp(int _value) {
  Wallet::Add(Currency::Energy, _userAp, _value);
  CountSystemTimeDelay();
}

// The order matters: the elapsed time is read first, Refill then reads the stored charge seconds,
// and only after that does SaveCurrentSystemTime replace both. Saving earlier would lose the time
// to be credited.
void ApMgr::CountSystemTimeDelay() {
  const double elapsed = SecondsSinceLastPlay();
  _delayTime = static_cast<float>(std::trunc(elapsed / 60));
  Log::Info("delayTime is {}", _delayTime);
  if (_userAp < _userApMax) Refill(elapsed);
  // Tested again because Refill may have just reached the ceiling; seconds gathered toward a
  // further point are dropped then.
  if (_userAp >= _userApMax) {
    _isApCharge = false;
    _chargeTime = 0;
  }
  SaveCurrentSystemTime();
  ApLabelUpdate();
  ShowCountdown(_userAp < _userApMax);
}

void ApMgr::Refill(double elapsedSeconds) {
  // At ten minutes a point, a ceiling of 30 is reached from 0 in 300 minutes, so a longer absence
  // fills the count without further arithmetic.
  if (_delayTime >= static_cast<float>(_userApMax) * 10) {
    Wallet::Set(Currency::Energy, _userAp, _userApMax);
    _chargeTime = 0;
    _isApCharge = false;
    return;
  }
  // With 150 s stored and 1500 s elapsed the total is 1650 s: 2.75 cut to 2 points, and 450 s stay
  // toward the next one.
  const float total = StoredChargeTime() + static_cast<float>(elapsedSeconds);
  // A stored charge time can be any float (1e30 reads as one): the point count is bounded.
  const int gained = TruncatedToInt(total / 60 * 0.1f);
  Wallet::Set(Currency::Energy, _userAp, std::min(_userApMax, SaturatingAdd(_userAp, gained)));
  _chargeTime = std::fmod(total, kSecondsPerPoint);
  _isApCharge = true;
}

void ApMgr::Update() {
  if (!_isApCharge) return;
  _chargeTime += Time::DeltaTime();
  _apChargeTime = CountdownText(kSecondsPerPoint - _chargeTime);
  if (auto* label = _chargeTimeLabel.Get()) label->SetText(_apChargeTime);
  if (_chargeTime > kSecondsPerPoint) {
    // Switched off first; the catch-up turns it on again if the count is still below the ceiling.
    // Should the clock give slightly under 600 s, no point is gained and the countdown goes on
    // from that remainder.
    _isApCharge = false;
    _chargeTime = 0;
    CountSystemTimeDelay();
  }
}

std::string ApMgr::CountdownText(float remainingSeconds) {
  // Rounded to whole seconds first, so 599.6 s shows 10:00 and never 9:60.
  const double whole = std::max(0.0, std::round(static_cast<double>(remainingSeconds)));
  // 450.4 s is rounded to 450, giving 7 minutes and 30 seconds. A wait already overrun is held at
  // 0 above.
  const double minutes = std::floor(whole / 60);
  return FormatMinutesSeconds(minutes, whole - minutes * 60);
}

void ApMgr::ApLabelUpdate() {
  _userApMax = keys::kUserApMax.Get();
  _userAp = Wallet::Stored(Currency::Energy);
  if (auto* label = _apCount.Get()) label->SetText(fmt::format("{}/{}", _userAp, _userApMax));
}

void ApMgr::SaveCurrentSystemTime() {
  keys::kLastPlayTime.Set(ClockTimeText::Format(Clock::Now()));
  keys::kLastChargeTime.Set(SecondsText(_chargeTime));
}

double ApMgr::SecondsSinceLastPlay() {
  const std::string stored = keys::kLastPlayTime.Get();
  const auto last = ClockTimeText::Parse(stored);
  if (!last) {
    Log::Warn("Energy: stored play time '{}' is not a clock time; counted as now", stored);
    return 0;
  }
  const double elapsed = Clock::NowEpoch() - last->ToEpoch();
  if (elapsed < 0) {
    // The clock was set back: no time has passed for the refill.
    Log::Warn("Energy: stored play time '{}' lies in the future; counted as now", stored);
    return 0;
  }
  return elapsed;
}

float ApMgr::StoredChargeTime() {
  const std::string stored = keys::kLastChargeTime.Get();
  if (stored.empty()) return 0;
  // strtof sets errno on a range error but does not clear it, so an older error would otherwise
  // reject a good value.
  errno = 0;
  char* end = nullptr;
  const float seconds = std::strtof(stored.c_str(), &end);
  const bool whole = end == stored.c_str() + stored.size() && errno == 0;
  // The end pointer rejects trailing text such as "12.5x"; the finite test is needed because
  // strtof also accepts "inf" and "nan".
  if (!whole || !std::isfinite(seconds) || seconds < 0) {
    Log::Warn("Energy: stored charge time '{}' is not a number of seconds; counted as 0", stored);
    return 0;
  }
  return seconds;
}

void ApMgr::ShowCountdown(bool shown) {
  if (auto* label = _chargeTimeLabel.Get()) label->Object()->SetActive(shown);
}

}  // namespace qm
