#pragma once
// Sprite images by name, loaded on first use from the resource folders
// ("sprites/<name>.png", rendered at build time at the size they are drawn at). A software
// renderer scales slowly, so there an image drawn at another size is drawn from a copy
// scaled once to that size. A missing image draws as a plain rounded rectangle, so the
// screen stays usable; it is logged once per name.
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "engine/backend/sdl/TextureCache.h"

namespace eng {

class SpriteCache {
 public:
  struct Image {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };

  SpriteCache(SDL_Renderer* renderer, bool prescale);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // What to draw sprite `name` with at a size in pixels; no texture when nothing can be made.
  Image Get(const std::string& name, int width, int height);

 private:
  struct Source {
    SDL_Surface* surface = nullptr;  // null: there is no such image
    SDL_Texture* texture = nullptr;
  };
  const Source& Load(const std::string& name);
  Image Scaled(const std::string& name, const Source& source, int width, int height);
  Image Rounded(int width, int height);

  SDL_Renderer* _renderer;
  bool _prescale;
  std::unordered_map<std::string, Source> _sources;
  TextureCache _made;  // scaled copies and rounded rectangles
};

}  // namespace eng
