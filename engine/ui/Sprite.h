#pragma once
// A sprite: a named image drawn in its object's rectangle, tinted by a colour and cut by a
// fill amount (gauges).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Sprite : public Behaviour {
 public:
  enum class Fill { Horizontal, Vertical };
  Sprite() = default;
  explicit Sprite(std::string spriteName, Color color = {})
      : _spriteName(std::move(spriteName)), _color(color) {}

  std::string _spriteName;
  Color _color;
  float _fillAmount = 1;  // 0..1 of the image shown, from the left (or the bottom)
  Fill _fill = Fill::Horizontal;
  // Whether an opaque sprite keeps touches off the controls drawn below it; a decoration
  // laid over a control (a pointing arrow) lets them through.
  bool _coversTouches = true;

  void Awake() override;  // makes sure the object has a rectangle

  // The image to draw at a size in UI units: the sprite's own rendering at that size
  // ("<name>@<w>x<h>", made for a sprite that is drawn at more than one size) when there is
  // one, else the sprite's name. Looked up once per name and size.
  const std::string& ImageAt(float width, float height) const;

 private:
  mutable std::string _imageOf, _image;  // the name looked up last and its image
  mutable float _imageWidth = -1, _imageHeight = -1;
};

}  // namespace eng
