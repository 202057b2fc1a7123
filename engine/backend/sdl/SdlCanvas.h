#pragma once
// Draws a draw list with an SDL renderer (the window's, on the graphics card): black bars
// around the letter-boxed view, the view's background, then each command in order with the
// renderer's tint, fade and scaling. Sprite images are uploaded once; text is rendered once
// per text, size, colour and effect and kept as a texture.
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

class SdlCanvas {
 public:
  SdlCanvas(SDL_Renderer* renderer, std::shared_ptr<const FontStack> fonts);

  void Draw(const DrawList& list, const LetterBox& view);

 private:
  void DrawSprite(const DrawCommand& c, const LetterBox& view);
  void DrawText(const DrawCommand& c, const LetterBox& view);
  void DrawFill(const DrawCommand& c, const LetterBox& view);
  // A texture made from a surface, kept under key; null when it cannot be made.
  const ImageCache::Entry* Upload(const std::string& key, SDL_Surface* surface);
  const ImageCache::Entry* TextTexture(const DrawCommand& c, int pixelSize);
  // Copies (part of) a texture with tint and flash.
  void Copy(SDL_Texture* texture, const SpriteSpot& at, Color tint, float flash);

  SDL_Renderer* _renderer;
  std::shared_ptr<const FontStack> _fonts;
  SpriteImages _images;
  ImageCache _textures;  // sprite images and stand-in rectangles
  ImageCache _text;
};

}  // namespace eng
