#pragma once
// A grid: while enabled it lays out the active children of its object each frame, in child
// order, left to right and top to bottom from the top-left cell, `_columns` per row
// (0: one row). A child's local position is the centre of its cell.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Grid : public Behaviour {
 public:
  Grid() = default;
  Grid(float cellWidth, float cellHeight, int columns)
      : _cellWidth(cellWidth), _cellHeight(cellHeight), _columns(columns) {}

  float _cellWidth = 100;
  float _cellHeight = 100;
  int _columns = 0;
  Vec3 _origin;  // centre of the first cell, local to the grid's object

  void Update() override { Reposition(); }
  void Reposition();
};

}  // namespace eng
