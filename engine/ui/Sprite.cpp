/*
 * Chooses the image for a sprite's drawn size, preferring a file made for exactly that size.
 */
#include "engine/ui/Sprite.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/LayoutRect.h"

namespace eng {

void Sprite::Awake() {
  LayoutRect::Of(Object());
}

const std::string& Sprite::ImageAt(float width, float height) const {
  // The last answer is reused until the name or size changes, which saves a resource lookup per
  // call.
  if (_imageOf == _spriteName && _imageWidth == width && _imageHeight == height) return _image;
  _imageOf = _spriteName;
  _imageWidth = width;
  _imageHeight = height;
  _image = _spriteName;
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || _spriteName.empty()) return _image;
  // Sizes are rounded to whole units: "panel" at 99.6 by 40 looks for "panel@100x40".
  const std::string sized = _spriteName + "@" + std::to_string(std::lround(width)) + "x" +
                            std::to_string(std::lround(height));
  if (engine->GetResources().Locate("sprites/" + sized, {".png"})) _image = sized;
  return _image;
}

}  // namespace eng
