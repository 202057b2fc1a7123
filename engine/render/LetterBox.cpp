/*
 * Fits the UI space into an output of any size and converts points between output pixels and UI
 * units, both ways through the one scale taken from the fitted width.
 */
#include "engine/render/LetterBox.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"

namespace eng {

LetterBox LetterBox::Fit(int outputWidth, int outputHeight) {
  const int w = std::max(outputWidth, 1), h = std::max(outputHeight, 1);
  const double aspect = DrawList::kWidth / DrawList::kHeight;
  LetterBox box;
  // An output of 1920 x 1080 gives 1.78 against 0.5625, so the height stays 1080, the width rounds
  // 607.5 up to 608 and x becomes 656.
  if (static_cast<double>(w) / h > aspect) {  // wider than the view: bars left and right
    box.height = h;
    box.width = std::max(1, static_cast<int>(std::lround(h * aspect)));
  } else {  // taller (or the same): bars above and below
    box.width = w;
    box.height = std::max(1, static_cast<int>(std::lround(w / aspect)));
  }
  box.x = (w - box.width) / 2;
  box.y = (h - box.height) / 2;
  return box;
}

float LetterBox::Scale() const {
  return static_cast<float>(width) / DrawList::kWidth;
}

Vec3 LetterBox::ToUi(float px, float py) const {
  const float s = Scale();
  return {(px - x) / s - DrawList::kHalfWidth, DrawList::kHalfHeight - (py - y) / s};
}

Vec3 LetterBox::ToPixels(Vec3 ui) const {
  const float s = Scale();
  return {x + (ui.x + DrawList::kHalfWidth) * s, y + (DrawList::kHalfHeight - ui.y) * s};
}

}  // namespace eng
