/*
 * Moves a value between two ends over time: each update adds the unscaled time passed to a running
 * total, turns that total into a factor from 0 to 1 and hands it to the subclass's Apply. Enabling
 * just restarts the clock, so a disabled stretch is not counted and play carries on from the old
 * total. Rewinding clears the total and applies the start value.
 */
#include "engine/ui/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutRect.h"

namespace eng {

Tween::Tween() {
  Handle("ResetToBeginning", &Tween::Rewind);
}

void Tween::OnEnable() {
  _clock = Time::UnscaledTime();
}

void Tween::Update() {
  const double now = Time::UnscaledTime();
  Advance(now - _clock);
  _clock = now;
}

void Tween::ResetToBeginning() {
  if (!Object()) return Rewind();
  for (const auto& b : Object()->Behaviours()) {
    if (auto* tween = dynamic_cast<Tween*>(b.get())) tween->Rewind();
  }
}

void Tween::Rewind() {
  _elapsed = 0;
  _factor = 0;
  if (Object()) Apply(0);
}

void Tween::Advance(double seconds) {
  _elapsed += seconds;
  const double playing = _elapsed - _delay;
  if (playing < 0) return;
  _factor = FactorAt(playing);
  Apply(_factor);
  // Apply has already run with factor 1 here, so the end value is in place before updates stop.
  if (_style == Style::Once && playing >= _duration) SetEnabled(false);
}

float Tween::FactorAt(double playing) const {
  if (_duration <= 0) return 1;
  const double cycles = playing / _duration;
  switch (_style) {
    case Style::Once:
      return static_cast<float>(std::min(cycles, 1.0));
    case Style::Loop:
      return static_cast<float>(cycles - std::floor(cycles));
    case Style::PingPong: {
      // With a duration of 2 s, 3 s of play is 1.5 cycles: the phase 1.5 lies on the way back,
      // giving a factor of 0.5.
      const double phase = std::fmod(cycles, 2.0);
      return static_cast<float>(phase <= 1 ? phase : 2 - phase);
    }
  }
  return 1;
}

void TweenPosition::Apply(float factor) {
  Object()->SetLocalPosition(Vec3::Lerp(_from, _to, factor));
}

void TweenAlpha::Apply(float factor) {
  LayoutRect::Of(Object())._alpha = _from + (_to - _from) * factor;
}

}  // namespace eng
