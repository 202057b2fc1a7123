#pragma once
// Draws a draw list onto an image in memory (the offscreen frame), fast enough for SDL's
// software blitters: their tinted and faded copies are slow, so every image is drawn from a
// copy with its tint and fade baked in, run-length encoded (runs of clear pixels are skipped,
// runs of opaque ones copied), at the size it is drawn at. The rare turned, mirrored or
// flashing image goes through SDL's software renderer on the same image.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/CanvasLayout.h"
#include "engine/backend/sdl/FontStack.h"
#include "engine/backend/sdl/ImageCache.h"
#include "engine/backend/sdl/SpriteImages.h"
#include "engine/render/DrawList.h"
#include "engine/render/LetterBox.h"

namespace eng {

class SurfaceCanvas {
 public:
  // target: an ARGB8888 image that outlives the canvas.
  SurfaceCanvas(SDL_Surface* target, std::shared_ptr<const FontStack> fonts);
  ~SurfaceCanvas();
  SurfaceCanvas(const SurfaceCanvas&) = delete;
  SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

  // False when the software renderer for turned images could not start (logged).
  bool Usable() const { return _turner != nullptr; }
  void Draw(const DrawList& list, const LetterBox& view);

 private:
  void DrawSprite(const DrawCommand& c, const LetterBox& view);
  void DrawText(const DrawCommand& c, const LetterBox& view);
  void Fill(const SDL_FRect& rect, Color color);
  // image with tint (colour and fade) baked in, kept under key + tint; null if none can be made.
  SDL_Surface* Baked(const std::string& key, SDL_Surface* image, Color tint);
  void Put(SDL_Surface* baked, const SpriteSpot& at, float flash);
  void PutTurned(SDL_Surface* baked, const SpriteSpot& at, SDL_BlendMode mode, Uint8 alpha);
  const ImageCache::Entry* TextBlock(const DrawCommand& c, int pixelSize);

  SDL_Surface* _target;
  SDL_Renderer* _turner = nullptr;
  std::shared_ptr<const FontStack> _fonts;
  SpriteImages _images;
  ImageCache _baked;
  ImageCache _text;
};

}  // namespace eng
