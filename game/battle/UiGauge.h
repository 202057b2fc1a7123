#pragma once
// A hit-point gauge: its displayed value closes on the target value at 10 units per second
// plus five times the remaining gap, and its sprite's fill shows displayed / maximum.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Sprite;
}

namespace qm {

class UiGauge : public eng::Behaviour {
 public:
  float _maxValue = 0;
  float _currentValue = 0;
  float _changeSpeed = 0;
  float _changeValue = 0;
  bool _isChangDecrease = false;
  bool _isChangIncrease = false;
  eng::CompRef<eng::Sprite> _gaugeMain;

  void Awake() override;
  void Update() override;
  void Reset();

 private:
  float Fraction() const { return _maxValue != 0 ? _changeValue / _maxValue : 0; }
};

}  // namespace qm
