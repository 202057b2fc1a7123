/*
 * Turns a draw command in UI units into rectangles, pivots and angles in output pixels, and into
 * the style and cache key of its text. A sprite is placed in one step. Text takes two: PlaceText
 * picks the size to render at and the anchor, and once the rendering's size is known
 * PlaceTextBlock sets it around that anchor; PlaceCaret uses the same spot. The functions keep no
 * state.
 */
#include "engine/backend/sdl/CanvasLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace eng {
namespace {

// Text drawn within this share of its rendered size is drawn unscaled (sharper, and on a
// software renderer much faster).
constexpr float kUnscaledTolerance = 0.03f;
constexpr float kCaretWidth = 3;       // UI units
constexpr float kCaretHeight = 1.15f;  // of the font size

}  // namespace

void SpritePixelSize(const DrawCommand& c, const LetterBox& view, float& width, float& height) {
  const float s = view.Scale();
  width = (c.rect.max.x - c.rect.min.x) * c.rect.transform.ScaleX() * s;
  height = (c.rect.max.y - c.rect.min.y) * c.rect.transform.ScaleY() * s;
}

SpriteSpot PlaceSprite(const DrawCommand& c, const LetterBox& view, int imageWidth,
                       int imageHeight) {
  float w = 0, h = 0;
  SpritePixelSize(c, view, w, h);
  const Vec3 centre = view.ToPixels(c.rect.Centre());
  SpriteSpot spot;
  spot.angle = -c.rect.Angle();
  spot.mirrored = c.rect.Mirrored();
  const bool straight = spot.Straight();
  // A drawn size of 63.6 x 64.2 rounds to 64 x 64 and takes an image of 63 to 65 pixels a side
  // unscaled.
  const bool ownSize = std::abs(static_cast<int>(std::lround(w)) - imageWidth) <= 1 &&
                       std::abs(static_cast<int>(std::lround(h)) - imageHeight) <= 1;
  if (straight && ownSize) {
    w = static_cast<float>(imageWidth);
    h = static_cast<float>(imageHeight);
  }
  spot.dst = {centre.x - w / 2, centre.y - h / 2, w, h};
  if (straight) {
    spot.dst.x = std::round(spot.dst.x);
    spot.dst.y = std::round(spot.dst.y);
  }
  spot.pivot = {w / 2, h / 2};
  spot.src = {0, 0, imageWidth, imageHeight};
  if (c.fillAmount >= 1) return spot;
  if (c.fill == Sprite::Fill::Horizontal) {
    // The left part stays: an image 200 wide drawn at 100 with a fill of 0.25 shows 50 columns on
    // 25 pixels. One column is left even at 0.
    spot.src.w = std::max(1, static_cast<int>(std::lround(imageWidth * c.fillAmount)));
    spot.dst.w = w * spot.src.w / imageWidth;
  } else {
    // The bottom part stays: an image 80 high drawn at 40 with a fill of 0.25 shows its last 20
    // rows. The cut is 30, so dst starts 30 lower, and the pivot goes from 20 to -10, which is
    // still the full sprite's centre.
    spot.src.h = std::max(1, static_cast<int>(std::lround(imageHeight * c.fillAmount)));
    spot.src.y = imageHeight - spot.src.h;
    const float cut = h - h * spot.src.h / imageHeight;
    spot.dst.y += cut;
    spot.dst.h -= cut;
    spot.pivot.y -= cut;
  }
  return spot;
}

TextSpot PlaceText(const DrawCommand& c, const LetterBox& view) {
  TextSpot spot;
  const float exact = c.fontSize * c.rect.transform.ScaleY() * view.Scale();
  // An exact size of 20.4 renders at 20 and its scale of 1.02 becomes 1; 10.4 renders at 10 and
  // keeps 1.04. At size 0 the anchor is not set, so callers check pixelSize first.
  spot.pixelSize = static_cast<int>(std::lround(exact));
  if (spot.pixelSize < 1) {
    spot.pixelSize = 0;
    return spot;
  }
  spot.scale = exact / spot.pixelSize;
  if (std::fabs(spot.scale - 1) < kUnscaledTolerance) spot.scale = 1;
  const float midY = (c.rect.min.y + c.rect.max.y) / 2;
  const float x = c.align == Label::Align::Left    ? c.rect.min.x
                  : c.align == Label::Align::Right ? c.rect.max.x
                                                   : (c.rect.min.x + c.rect.max.x) / 2;
  const Vec3 anchor = view.ToPixels(c.rect.transform.Apply({x, midY}));
  spot.anchor = {anchor.x, anchor.y};
  spot.angle = -c.rect.Angle();
  return spot;
}

SpriteSpot PlaceTextBlock(const DrawCommand& c, const TextSpot& spot, int width, int height,
                          int padding) {
  const float k = spot.scale;
  const float w = width * k, h = height * k, pad = padding * k;
  // The padding lies outside the text, so the glyphs and not the block's edge meet the anchor:
  // right-aligned, 104 wide with 2 padding and an anchor at 300, the block spans 198 to 302.
  const float left = c.align == Label::Align::Left    ? spot.anchor.x - pad
                     : c.align == Label::Align::Right ? spot.anchor.x - w + pad
                                                      : spot.anchor.x - w / 2;
  SpriteSpot block;
  block.src = {0, 0, width, height};
  block.dst = {left, spot.anchor.y - h / 2, w, h};
  block.pivot = {spot.anchor.x - left, h / 2};
  block.angle = spot.angle;
  if (k == 1 && block.Straight()) {
    block.dst.x = std::round(block.dst.x);
    block.dst.y = std::round(block.dst.y);
  }
  return block;
}

SDL_FRect PlaceCaret(const DrawCommand& c, const LetterBox& view, const TextSpot& spot, float x) {
  const float s = view.Scale();
  const float h = c.fontSize * kCaretHeight * c.rect.transform.ScaleY() * s;
  return {x + s, spot.anchor.y - h / 2, std::max(1.0f, kCaretWidth * s), h};
}

FontStack::Style TextStyleOf(const DrawCommand& c, int pixelSize) {
  FontStack::Style style;
  style.pixelSize = pixelSize;
  style.bold = c.bold;
  style.align = c.align;
  style.effect = c.effect;
  style.effectColor = {ColorByte(c.effectColor.r), ColorByte(c.effectColor.g),
                       ColorByte(c.effectColor.b), ColorByte(c.effectColor.a)};
  style.lineSpacing = c.lineSpacing;
  return style;
}

std::string TextKey(const DrawCommand& c, int pixelSize) {
  const auto rgb = [](Color k) {
    return fmt::format("{:02x}{:02x}{:02x}", ColorByte(k.r), ColorByte(k.g), ColorByte(k.b));
  };
  // Whatever TextStyleOf reads has to be in the key too, or two different renderings would share
  // one entry.
  return fmt::format("{}\x1f{}|{}|{}|{}|{}|{}{:02x}|{}|{}", c.text, rgb(c.color), pixelSize, c.bold,
                     static_cast<int>(c.effect), static_cast<int>(c.align), rgb(c.effectColor),
                     ColorByte(c.effectColor.a), c.lineSpacing, c.markup);
}

Uint8 ColorByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace eng
