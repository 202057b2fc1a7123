/*
 * Shifts its object left along world x by an amount scaled to the frame time, while the message
 * handler moves single tiles in their local coordinates.
 */
#include "game/util/Move_TileLoop.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace eng;

namespace qm {

Move_TileLoop::Move_TileLoop() {
  Handle("TileMove", &Move_TileLoop::TileMove);
}

void Move_TileLoop::Update() {
  Object()->Translate(Vec3(-1, 0, 0) * (Time::DeltaTime() * _speed), Space::World);
}

void Move_TileLoop::TileMove(SceneObject* tile) {
  if (!tile) {
    Log::Warn("Move_TileLoop on '{}': TileMove without a tile", Object()->Name());
    return;
  }
  // Adding the stride to the current position keeps the distance a tile has overshot the trigger:
  // from x = -12.3 it goes to 11.7, so the spacing of the row is unchanged.
  tile->SetLocalPosition(tile->LocalPosition() + Vec3(kTileStride, 0, 0));
}

}  // namespace qm
