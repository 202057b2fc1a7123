#pragma once
// Moves its object back and forth along x between the local positions `_minX` and `_maxX`
// at `_speed` units per second, resting `_pauseTime` seconds at each end. Optionally plays
// the animator state `_aniName` when it first runs.
#include <string>

#include "engine/core/Behaviour.h"

namespace qm {

class MoveLoop : public eng::Behaviour {
 public:
  float _maxX = 0;
  float _minX = 0;
  float _speed = 0;
  float _pauseTime = 0;
  bool _isAnimation = false;
  std::string _aniName;

  void Start() override;
  void Update() override;

 private:
  void MoveUp(float dt);
  void MoveDown(float dt);
  void Rest(float dt);
  void BeginRest();

  bool _moveUp = false;
  bool _moveDown = false;
  bool _movePause = false;
  float _waitTime = 0;
};

}  // namespace qm
