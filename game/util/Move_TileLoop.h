#pragma once
// Scrolls its object left at `_speed` units per second. `TileMove` (the named message
// "TileMove" with an object argument, as a trigger delivers it) moves a tile 24 units on,
// so a row of tiles that wraps at a trigger scrolls without end.
#include "engine/core/Behaviour.h"

namespace qm {

class Move_TileLoop : public eng::Behaviour {
 public:
  static constexpr float kTileStride = 24;

  Move_TileLoop();

  float _speed = 0;

  void Update() override;
  void TileMove(eng::SceneObject* tile);
};

}  // namespace qm
