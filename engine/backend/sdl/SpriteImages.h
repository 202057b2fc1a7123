#pragma once
// Sprite images by name, loaded on first use from the resource folders
// ("sprites/<name>.png", rendered at build time at the size they are drawn at), and the
// images that stand in for them: a missing image draws as a plain rounded rectangle so the
// screen stays usable (logged once per name). Software drawing scales slowly, so it asks for
// an image at the size it draws: a copy scaled once to that size when the image differs.
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "engine/backend/sdl/ImageCache.h"

namespace eng {

class SpriteImages {
 public:
  SpriteImages();
  ~SpriteImages();
  SpriteImages(const SpriteImages&) = delete;
  SpriteImages& operator=(const SpriteImages&) = delete;

  // The image of that name as loaded (ARGB8888); null when there is none.
  SDL_Surface* Source(const std::string& name);
  // The image at a size in pixels: the image itself when it has that size (to a pixel), a
  // scaled copy when not, a rounded rectangle when there is no image. Valid until the next
  // call; null only when nothing can be made.
  SDL_Surface* AtSize(const std::string& name, int width, int height);
  // The white rounded rectangle that stands in for a missing image, at a size.
  SDL_Surface* Rounded(int width, int height);

 private:
  std::unordered_map<std::string, SDL_Surface*> _sources;  // null: no such image
  ImageCache _made;                                        // scaled copies and rounded rectangles
};

}  // namespace eng
