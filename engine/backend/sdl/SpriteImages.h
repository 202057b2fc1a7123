#pragma once
// Sprite images by name, loaded on first use from the resource folders
// ("sprites/<name>.png", rendered at build time at the size they are drawn at), and the
// images that stand in for them: a missing image draws as a plain rounded rectangle so the
// screen stays usable (logged once per name). Images as loaded are kept within a bound and
// loaded again when needed after being dropped. Software drawing scales slowly, so it asks for
// an image at the size it draws: a copy scaled once to that size when the image differs.
#include <SDL.h>

#include <optional>
#include <string>
#include <unordered_map>

#include "engine/backend/sdl/ImageCache.h"

namespace eng {

class SpriteImages {
 public:
  // Keeps images as loaded up to sourceBytes of pixels and copies at other sizes up to
  // scaledBytes, the least recently used dropped first (and made again when asked for).
  SpriteImages(size_t sourceBytes, size_t scaledBytes);
  SpriteImages(const SpriteImages&) = delete;
  SpriteImages& operator=(const SpriteImages&) = delete;

  // The colour of the sprite's image when all its pixels have that one colour (a plain
  // sheet, kept as just its colour); nullopt for any other image or none.
  std::optional<SDL_Color> PlainColor(const std::string& name);
  // The image at a size in pixels: the image itself when it has that size (to a pixel), a
  // scaled copy when not, the white rounded rectangle that stands in for a missing image.
  // Valid until the next call; null only when nothing can be made.
  SDL_Surface* AtSize(const std::string& name, int width, int height);
  // The image at a size as AtSize has it, handed over to the caller, who frees it: a kept
  // scaled copy leaves the cache, the image as loaded is copied.
  SDL_Surface* TakeAtSize(const std::string& name, int width, int height);
  // The size of the image AtSize(name, width, height) gives, without making it.
  void SizeAt(const std::string& name, int width, int height, int& outWidth, int& outHeight);
  void SetScaledLimit(size_t scaledBytes) { _scaled.SetLimit(scaledBytes); }
  // Ends a frame: drops the images as loaded and the scaled copies not asked for in the last
  // so many frames.
  void EndFrame(int sourceFrames, int scaledFrames) {
    _sources.EndFrame(sourceFrames);
    _scaled.EndFrame(scaledFrames);
  }

 private:
  // What is known of a sprite's image once it has been looked for.
  struct Kind {
    bool found = false;
    std::optional<SDL_Color> plain;  // its one colour
    int width = 0, height = 0;       // of the image as loaded
  };
  // Looks the image up once (logging a missing one) and says what it is.
  const Kind& KindOf(const std::string& name);
  // The image as loaded; null when there is none or it is one colour.
  SDL_Surface* Source(const std::string& name);
  // The image at a size, made anew (scaled, filled with its colour, or the rounded
  // rectangle), or the image as loaded when it has that size (isSource true).
  SDL_Surface* Make(const std::string& name, int width, int height, bool& isSource);

  std::unordered_map<std::string, Kind> _kinds;
  ImageCache _sources;
  ImageCache _scaled;  // copies at other sizes, plain sheets, rounded rectangles
};

}  // namespace eng
