/*
 * Scrolls a list by moving its whole object between the resting place and the offset at which the
 * lowest active child comes into view.
 */
#include "game/lobby/ListScroll.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/SpringPosition.h"

namespace qm {
using namespace eng;

ListScroll::ListScroll() {
  Handle("ScrollDown", &ListScroll::ScrollDown);
  Handle("ScrollUp", &ListScroll::ScrollUp);
}

void ListScroll::Awake() {
  _rest = Object()->LocalPosition();
}

float ListScroll::MaxOffset() const {
  float lowest = _lowestShown;
  const SceneObject* list = Object();
  for (size_t i = 0; i < list->ChildCount(); ++i) {
    const SceneObject* child = list->Child(i);
    if (child->ActiveSelf()) lowest = std::min(lowest, child->LocalPosition().y);
  }
  // With the lowest active child at -1000 and -640 still in view, this gives 360, so a step of 480
  // stops at 360.
  return _lowestShown - lowest;
}

void ListScroll::ScrollDown() {
  MoveTo(std::min(_offset + _step, MaxOffset()));
}

void ListScroll::ScrollUp() {
  MoveTo(std::max(_offset - _step, 0.f));
}

void ListScroll::MoveTo(float offset) {
  _offset = offset;
  SpringPosition::Begin(Object(), _rest + Vec3{0, offset, 0});
}

}  // namespace qm
