/*
 * Numbers component types and keeps the answers of derivation tests.
 */
#include "engine/core/ComponentType.h"

namespace eng {

namespace detail {
ComponentTypeId NextComponentTypeId() {
  static ComponentTypeId last = 0;
  return ++last;
}
}  // namespace detail

bool ComponentType::Learn(ComponentTypeId want, bool derives) const {
  // Slots added in between stay kUnknown, so those types are still tested.
  if (want >= _derivesFrom.size()) _derivesFrom.resize(want + 1, kUnknown);
  _derivesFrom[want] = derives ? kYes : kNo;
  return derives;
}

}  // namespace eng
