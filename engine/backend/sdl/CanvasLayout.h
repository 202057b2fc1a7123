#pragma once
// Where draw commands land in output pixels: sprite rectangles with fill cuts and rotation,
// text blocks anchored by their alignment, carets.
#include <SDL.h>

#include <string>

#include "engine/backend/sdl/FontStack.h"

#include "engine/render/DrawCommand.h"
#include "engine/render/LetterBox.h"

namespace eng {

struct SpriteSpot {
  SDL_Rect src;      // the part of the image shown (fill amount)
  SDL_FRect dst;     // where it goes
  SDL_FPoint pivot;  // rotation centre, relative to dst
  double angle = 0;  // degrees clockwise on screen
  bool mirrored = false;
  // Neither turned nor mirrored: a plain copy.
  bool Straight() const { return angle > -0.01 && angle < 0.01 && !mirrored; }
};

// The size in pixels a sprite is drawn at, before its fill cut.
void SpritePixelSize(const DrawCommand& c, const LetterBox& view, float& width, float& height);

// Places an image of the given size for a sprite command. A straight sprite whose image has
// its drawn size (to a pixel) lands on whole pixels at the image's own size, so the copy
// needs no scaling.
SpriteSpot PlaceSprite(const DrawCommand& c, const LetterBox& view, int imageWidth,
                       int imageHeight);

struct TextSpot {
  int pixelSize = 0;  // the size the text is rendered at (0: too small to show)
  float scale = 1;    // drawn size / rendered size (1 when close enough)
  SDL_FPoint anchor;  // the alignment point: left, middle or right of the rectangle's centre line
  double angle = 0;   // degrees clockwise on screen
};

TextSpot PlaceText(const DrawCommand& c, const LetterBox& view);

// The rectangle of a rendered text block (its effect padding included) around the anchor.
SpriteSpot PlaceTextBlock(const DrawCommand& c, const TextSpot& spot, int width, int height,
                          int padding);

// The caret of a selected input, standing just right of x (the end of its text in pixels).
SDL_FRect PlaceCaret(const DrawCommand& c, const LetterBox& view, const TextSpot& spot, float x);

// How a text command renders at a pixel size, and the cache key of that rendering (what
// changes the pixels: text, colours, size, effect, alignment, spacing; not the fade).
FontStack::Style TextStyleOf(const DrawCommand& c, int pixelSize);
std::string TextKey(const DrawCommand& c, int pixelSize);

// A colour channel (0..1) as a byte.
Uint8 ColorByte(float v);

}  // namespace eng
