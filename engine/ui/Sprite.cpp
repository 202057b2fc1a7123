#include "engine/ui/Sprite.h"

#include "engine/ui/LayoutRect.h"

namespace eng {

void Sprite::Awake() {
  LayoutRect::Of(Object());
}

}  // namespace eng
