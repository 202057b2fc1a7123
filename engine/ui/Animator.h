#pragma once
// An animator plays named states, each a procedural motion of its object: appearing,
// attacking, being hit, and a few loops. The motion is an offset on top of the object's
// transform (position, scale, angle, alpha) that the drawing back end applies; the object's
// own local position is never changed. Runs in scaled time, so a paused game stands still.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Animator : public Behaviour {
 public:
  enum class Motion {
    Idle,    // a gentle breathing bob, looping
    Appear,  // grows in from nothing with a little overshoot
    Attack,  // lunges along `direction` and back
    Hit,     // recoils against `direction`, flashes and shakes
    Spin,    // turns once
    Pulse,   // swells and settles
  };
  struct State {
    std::string name;
    Motion motion = Motion::Idle;
    float duration = 0.5f;
    Vec3 direction{1, 0, 0};  // for Attack and Hit, in local units (length = distance)
    bool loop = false;
  };

  // Played when first active, and after another non-looping state ends; when the default
  // itself does not loop, the animator rests after it.
  std::string _defaultState;

  // Adds a state, or replaces the one of the same name (in its place: a state playing goes on
  // with the new settings).
  Animator& AddState(State s);
  const std::vector<State>& States() const { return _states; }
  void Start() override;
  void Update() override;
  // Plays a state from its beginning; an unknown name is logged and changes nothing.
  void Play(std::string_view stateName);
  // The name of the state playing; "" at rest.
  const std::string& CurrentState() const;
  float StateTime() const { return _time; }

  // The motion's current offset, read by the drawing back end; the identity while at rest
  // (no current state).
  Vec3 _offset;
  Vec3 _scale{1, 1, 1};
  float _angle = 0;
  float _alpha = 1;
  float _flash = 0;  // 0..1: how much to whiten the drawing

 private:
  // The place of the state named name in _states, or -1.
  int Find(std::string_view name) const;
  void PlayAt(int index);
  void Finish();
  void Evaluate();
  std::vector<State> _states;  // states keep their places: _current stays valid
  int _current = -1;           // the state playing, by its place in _states; -1 at rest
  float _time = 0;
};

}  // namespace eng
