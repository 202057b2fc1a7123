#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

// Shapes of the motions, in UI units and fractions.
constexpr float kIdleBob = 5;           // height of the breathing bob
constexpr float kIdleBreath = 0.015f;   // vertical stretch at the top of the bob
constexpr float kAttackWindUp = 0.15f;  // pull-back before the lunge, of the distance
constexpr float kAttackPop = 0.06f;     // swell at the moment of the blow
constexpr float kHitShake = 6;          // sideways shake at the start of a hit
constexpr float kHitShakeCycles = 7;
constexpr float kPulseSwell = 0.15f;

float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}
// Progress of t through the span [from, to], clamped to 0..1.
float Span(float t, float from, float to) {
  return Clamp01((t - from) / (to - from));
}

float EaseInQuad(float t) {
  return t * t;
}
float EaseOutCubic(float t) {
  return 1 - std::pow(1 - t, 3.0f);
}
float EaseInOutSine(float t) {
  return 0.5f * (1 - std::cos(kPi * t));
}
float EaseInOutCubic(float t) {
  return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
}
// Overshoots to about 1.1 before settling at 1.
float EaseOutBack(float t) {
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}

struct Pose {
  Vec3 offset;
  Vec3 scale{1, 1, 1};
  float angle = 0;
  float alpha = 1;
  float flash = 0;
};

// A pose that only scales, evenly on x and y.
Pose Scaled(float s) {
  Pose p;
  p.scale = {s, s, 1};
  return p;
}

Pose Idle(float u) {
  const float bob = 0.5f * (1 - std::cos(2 * kPi * u));  // 0 -> 1 -> 0, still at both ends
  Pose p;
  p.offset = {0, kIdleBob * bob};
  p.scale = {1, 1 + kIdleBreath * bob, 1};
  return p;
}

Pose Appear(float u) {
  Pose p = Scaled(EaseOutBack(u));
  p.alpha = EaseOutCubic(Span(u, 0, 0.4f));
  return p;
}

// Wind-up, lunge, a short hold at the blow, and the way back.
Pose Attack(float u, Vec3 direction) {
  float reach;
  if (u < 0.2f) {
    reach = -kAttackWindUp * EaseInOutSine(Span(u, 0, 0.2f));
  } else if (u < 0.45f) {
    reach = -kAttackWindUp + (1 + kAttackWindUp) * EaseInQuad(Span(u, 0.2f, 0.45f));
  } else if (u < 0.55f) {
    reach = 1;
  } else {
    reach = 1 - EaseInOutCubic(Span(u, 0.55f, 1));
  }
  Pose p = Scaled(1 + kAttackPop * std::sin(kPi * Span(u, 0.4f, 0.65f)));
  p.offset = direction * reach;
  return p;
}

// A quick recoil against the direction, a fading sideways shake and a white flash.
Pose Hit(float u, Vec3 direction) {
  const float recoil =
      u < 0.15f ? EaseOutCubic(Span(u, 0, 0.15f)) : 1 - EaseInOutSine(Span(u, 0.15f, 1));
  const float fade = std::pow(1 - Span(u, 0, 0.5f), 2.0f);
  const float shake = kHitShake * fade * std::sin(2 * kPi * kHitShakeCycles * u);
  Pose p;
  p.offset = direction * -recoil + Vec3(shake, 0);
  p.flash = std::pow(1 - Span(u, 0, 0.3f), 2.0f);
  return p;
}

Pose Spin(float u, bool loop) {
  Pose p;
  p.angle = 360 * (loop ? u : EaseInOutCubic(u));
  return p;
}

// Looping: a smooth heartbeat. Once: swells quickly, then settles with a small dip.
Pose Pulse(float u, bool loop) {
  if (loop) return Scaled(1 + kPulseSwell * std::pow(std::sin(kPi * u), 2.0f));
  if (u < 0.35f) return Scaled(1 + kPulseSwell * EaseOutCubic(Span(u, 0, 0.35f)));
  const float v = Span(u, 0.35f, 1);
  return Scaled(1 + kPulseSwell * std::pow(1 - v, 2.0f) * std::cos(1.5f * kPi * v));
}

Pose PoseOf(const Animator::State& s, float u) {
  switch (s.motion) {
    case Animator::Motion::Idle:
      return Idle(u);
    case Animator::Motion::Appear:
      return Appear(u);
    case Animator::Motion::Attack:
      return Attack(u, s.direction);
    case Animator::Motion::Hit:
      return Hit(u, s.direction);
    case Animator::Motion::Spin:
      return Spin(u, s.loop);
    case Animator::Motion::Pulse:
      return Pulse(u, s.loop);
  }
  return {};
}

// How far through its motion a state is after t seconds: 0..1, wrapping when it loops.
float Progress(const Animator::State& s, float t) {
  if (s.duration <= 0) return s.loop ? 0 : 1;
  const float cycles = t / s.duration;
  return s.loop ? cycles - std::floor(cycles) : Clamp01(cycles);
}

}  // namespace

Animator& Animator::AddState(State s) {
  const int same = Find(s.name);
  if (same >= 0) {
    _states[same] = std::move(s);
  } else {
    _states.push_back(std::move(s));
  }
  return *this;
}

const std::string& Animator::CurrentState() const {
  static const std::string kAtRest;
  return _current >= 0 ? _states[_current].name : kAtRest;
}

void Animator::Start() {
  if (_current < 0 && !_defaultState.empty()) Play(_defaultState);
}

void Animator::Update() {
  if (_current >= 0) {
    _time += Time::DeltaTime();
    const State& s = _states[_current];
    if (!s.loop && _time >= s.duration) return Finish();
  }
  Evaluate();
}

void Animator::Play(std::string_view stateName) {
  const int index = Find(stateName);
  if (index < 0) {
    Log::Warn("Animator on '{}': no state named '{}'", Object() ? Object()->Name() : "", stateName);
    return;
  }
  PlayAt(index);
}

void Animator::PlayAt(int index) {
  _current = index;
  _time = 0;
  Evaluate();
}

int Animator::Find(std::string_view name) const {
  for (size_t i = 0; i < _states.size(); ++i) {
    if (_states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void Animator::Finish() {
  const bool fromDefault = _states[_current].name == _defaultState;
  const int fallback = fromDefault ? -1 : Find(_defaultState);
  if (fallback >= 0) return PlayAt(fallback);
  _current = -1;
  _time = 0;
  Evaluate();
}

void Animator::Evaluate() {
  const State* s = _current >= 0 ? &_states[_current] : nullptr;
  const Pose p = s ? PoseOf(*s, Progress(*s, _time)) : Pose{};
  _offset = p.offset;
  _scale = p.scale;
  _angle = p.angle;
  _alpha = p.alpha;
  _flash = p.flash;
}

}  // namespace eng
