/*
 * Start collects the rectangles and the grid, warning once about those the settings ask for but
 * the scene lacks. Update then works out the width anew each frame, so a change in the parent's
 * width carries through. Height, position and grid cells all follow from that one width.
 */
#include "game/util/WidthUpdateLayout.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

using namespace eng;

namespace qm {

void WidthUpdateLayout::Start() {
  SceneObject* self = Object();
  _rect = &LayoutRect::Of(self);
  if (SceneObject* parent = self->Parent()) _parentRect = parent->GetComponent<LayoutRect>();
  if (padding && !_parentRect) {
    Log::Warn("WidthUpdateLayout on '{}': no parent rectangle to pad against", self->Name());
  }
  if (isGridLayout) {
    _grid = self->GetComponent<Grid>();
    if (!_grid) Log::Warn("WidthUpdateLayout on '{}': no grid layout", self->Name());
  }
}

void WidthUpdateLayout::Update() {
  LayoutRect* rect = _rect.Get();
  if (!rect) return;
  const float w = TargetWidth();
  rect->_width = w;
  if (isSameHeight) rect->_height = w;
  // With the pivot on the left edge, x = -w / 2 centres the rectangle on its parent's origin: a
  // width of 700 spans -350 to 350.
  if (rect->_pivot.x == 0) {
    const Vec3 p = Object()->LocalPosition();
    Object()->SetLocalPosition({-w / 2, p.y, p.z});
  }
  if (Grid* grid = _grid.Get()) grid->_cellWidth = w / kGridColumns;
}

// Padding comes before the maximum: a parent of 720 with 20 on each side gives 680, which a
// maximum of 600 cuts to 600. Without padding or a parent, the current width is the starting value
// and only the maximum can change it.
float WidthUpdateLayout::TargetWidth() const {
  float w = _rect->_width;
  if (const LayoutRect* parent = _parentRect.Get(); padding && parent) {
    w = parent->_width - 2 * paddingValue;
  }
  if (maxWidth && w > maxWidthValue) w = maxWidthValue;
  return w;
}

}  // namespace qm
