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
};

}  // namespace eng
