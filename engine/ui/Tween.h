#pragma once
// Tweens: a value driven from `from` to `to` over `_duration` seconds after `_delay`, in
// unscaled time. Enabling a tween plays it from where it stands (time counts from the frame
// it is enabled in); the named message "ResetToBeginning" (or ResetToBeginning()) rewinds
// every tween on the object and applies its start value. A tween always receives its final
// step, even when a long frame skips past it; a Once tween then disables itself. Loop starts
// over at the end, PingPong runs back and forth; the value follows time linearly.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Tween : public Behaviour {
 public:
  enum class Style { Once, Loop, PingPong };
  Tween();

  float _duration = 1;
  float _delay = 0;
  Style _style = Style::Once;

  void OnEnable() override;
  void Update() override;
  // Rewinds every tween on this tween's object.
  void ResetToBeginning();
  float Factor() const { return _factor; }

 protected:
  virtual void Apply(float factor) = 0;

 private:
  void Rewind();
  void Advance(double seconds);
  float FactorAt(double playing) const;

  double _elapsed = 0;  // unscaled seconds played since the last rewind, delay included
  double _clock = 0;    // unscaled time up to which _elapsed is counted
  float _factor = 0;
};

class TweenPosition : public Tween {
 public:
  Vec3 _from, _to;

 protected:
  void Apply(float factor) override;
};

// Drives the alpha of the object's rectangle.
class TweenAlpha : public Tween {
 public:
  float _from = 1, _to = 0;

 protected:
  void Apply(float factor) override;
};

}  // namespace eng
