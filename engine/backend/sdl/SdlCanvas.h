#pragma once
// Draws a draw list on an SDL renderer through a letter-box: black bars around the view, the
// view's background, then each command in order. Text is rendered once per text, size,
// colour and effect and kept as a texture; sprites come from the sprite cache.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/FontStack.h"
#include "engine/backend/sdl/SpriteCache.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/render/DrawList.h"
#include "engine/render/LetterBox.h"

namespace eng {

class SdlCanvas {
 public:
  // software: the renderer is SDL's software renderer (scaling is slow there: avoided).
  SdlCanvas(SDL_Renderer* renderer, std::shared_ptr<const FontStack> fonts, bool software);

  void Draw(const DrawList& list, const LetterBox& view);
  size_t CachedTexts() const { return _text.Count(); }

 private:
  struct Placed {
    SDL_FRect dst;
    SDL_FPoint pivot;  // rotation centre, relative to dst
    double angle;      // degrees clockwise on screen
    bool mirrored;
  };
  void DrawSprite(const DrawCommand& c, const LetterBox& view);
  void DrawText(const DrawCommand& c, const LetterBox& view);
  void DrawFill(const DrawCommand& c, const LetterBox& view);
  const TextureCache::Entry* TextTexture(const DrawCommand& c, int pixelSize);
  // Copies (part of) a texture with tint and flash.
  void Copy(SDL_Texture* texture, const SDL_Rect& src, const Placed& at, Color tint, float flash);

  SDL_Renderer* _renderer;
  std::shared_ptr<const FontStack> _fonts;
  bool _software;
  SpriteCache _sprites;
  TextureCache _text;
};

}  // namespace eng
