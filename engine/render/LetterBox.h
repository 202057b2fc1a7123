#pragma once
// The letter-box: where the 720 x 1280 UI space sits in a window's drawable area of any
// shape, as large as fits with its aspect kept, centred, bars on the remaining sides. Maps
// window pixels to UI units (origin at the centre, y up) and back.
#include "engine/core/Math.h"

namespace eng {

struct LetterBox {
  // The view, in output pixels (top-left origin, y down).
  int x = 0, y = 0, width = 720, height = 1280;

  // The largest view of the UI space's aspect that fits an output of that size.
  static LetterBox Fit(int outputWidth, int outputHeight);

  // Output pixels per UI unit.
  float Scale() const;
  // An output pixel position in UI units (outside the view it lies beyond the screen edge).
  Vec3 ToUi(float px, float py) const;
  // A UI position in output pixels.
  Vec3 ToPixels(Vec3 ui) const;
};

}  // namespace eng
