/*
 * Moves a displayed value toward its target a little each frame, so a change of hit points slides
 * instead of jumping. Other code sets the target and maximum; Update does the rest, while Reset
 * puts both values at the maximum at once.
 */
#include "game/battle/UiGauge.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Sprite.h"

namespace qm {
using namespace eng;

void UiGauge::Awake() {
  _gaugeMain = Object()->GetComponent<Sprite>();
  _changeValue = _currentValue;
  _changeSpeed = _maxValue / 3;
  if (auto* s = _gaugeMain.Get()) s->_fillAmount = 1;
}

void UiGauge::Reset() {
  _gaugeMain = Object()->GetComponent<Sprite>();
  _currentValue = _changeValue = _maxValue;
  if (auto* s = _gaugeMain.Get()) s->_fillAmount = 1;
}

void UiGauge::Update() {
  const float dt = Time::DeltaTime();
  // The fill lags one frame behind the value, as the value moves after it is shown.
  if (auto* s = _gaugeMain.Get()) s->_fillAmount = Fraction();
  if (_changeValue > _currentValue) {
    _isChangDecrease = true;
    // Recomputed each frame, so the slide slows as the gap closes: a gap of 20 gives 110 units per
    // second, a gap of 2 gives 20. The constant 10 keeps the last stretch from crawling.
    _changeSpeed = (_changeValue - _currentValue) * 5 + 10;
  }
  if (_isChangDecrease) {
    _changeValue -= dt * _changeSpeed;
    if (_changeValue <= _currentValue) _isChangDecrease = false;
  }
  if (_changeValue < _currentValue) {
    _isChangIncrease = true;
    _changeSpeed = (_currentValue - _changeValue) * 5 + 10;
  }
  if (_isChangIncrease) {
    _changeValue += dt * _changeSpeed;
    if (_changeValue >= _currentValue) _isChangIncrease = false;
  }
}

}  // namespace qm
