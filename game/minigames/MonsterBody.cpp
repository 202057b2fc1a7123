/*
 * Answers the StopMove message by switching off the monster's collider and playing its hit
 * picture, passing over whichever of the two is absent.
 */
#include "game/minigames/MonsterBody.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Animator.h"

namespace qm {
using namespace eng;

MonsterBody::MonsterBody() {
  Handle("StopMove", &MonsterBody::StopMove);
}

void MonsterBody::StopMove() {
  if (auto* body = Object()->GetComponent<Collider>()) body->SetEnabled(false);
  if (Animator* picture = _picture.Get()) picture->Play(kHitState);
}

}  // namespace qm
