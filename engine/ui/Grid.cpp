#include "engine/ui/Grid.h"

#include "engine/core/SceneObject.h"

namespace eng {

void Grid::Reposition() {
  SceneObject* obj = Object();
  if (!obj) return;
  int index = 0;
  for (size_t i = 0; i < obj->ChildCount(); ++i) {
    SceneObject* child = obj->Child(i);
    // A child on its way out leaves its cell to the next one already this frame.
    if (!child->ActiveSelf() || child->IsDestroyPending()) continue;
    const int column = _columns > 0 ? index % _columns : index;
    const int row = _columns > 0 ? index / _columns : 0;
    child->SetLocalPosition(_origin + Vec3(column * _cellWidth, -row * _cellHeight));
    ++index;
  }
}

}  // namespace eng
