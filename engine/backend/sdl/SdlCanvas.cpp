/*
 * Turns a draw list into renderer calls: each frame clears the target, paints the view and runs
 * the commands in list order, later ones over earlier ones. Sprites and text first become textures
 * in two caches, looked up by key, and then go through one copy step that sets tint, fade and
 * flash; fills and carets are drawn as plain rectangles. Presenting the frame is left to the
 * caller, and the renderer is only borrowed.
 */
#include "engine/backend/sdl/SdlCanvas.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// A cache counts 4 bytes a pixel, so this holds 24 images of 1024 by 1024. Text has its own bound,
// so changing texts cannot push sprite images out.
constexpr size_t kTextureBytes = 96u << 20;
constexpr size_t kTextBytes = 32u << 20;
constexpr SDL_Color kBackground{0x16, 0x1a, 0x22, 0xff};

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, std::shared_ptr<const FontStack> fonts)
    : _renderer(renderer), _fonts(std::move(fonts)), _textures(kTextureBytes), _text(kTextBytes) {}

void SdlCanvas::Draw(const DrawList& list, const LetterBox& view) {
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
  SDL_RenderClear(_renderer);
  const SDL_Rect area{view.x, view.y, view.width, view.height};
  SDL_SetRenderDrawColor(_renderer, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
  SDL_RenderFillRect(_renderer, &area);
  // Commands may reach past the view; the clip keeps them off the black bars.
  SDL_RenderSetClipRect(_renderer, &area);
  for (const DrawCommand& c : list.Commands()) {
    switch (c.kind) {
      case DrawCommand::Kind::Sprite:
        DrawSprite(c, view);
        break;
      case DrawCommand::Kind::Text:
        DrawText(c, view);
        break;
      case DrawCommand::Kind::Fill:
        DrawFill(c, view);
        break;
    }
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
}

// A failed upload stores nothing, so the next draw tries again. The surface is only read here, not
// freed.
const ImageCache::Entry* SdlCanvas::Upload(const std::string& key, SDL_Surface* surface) {
  if (const auto* hit = _textures.Find(key)) return hit;
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return _textures.Put(key, {texture, nullptr, surface->w, surface->h});
}

void SdlCanvas::DrawSprite(const DrawCommand& c, const LetterBox& view) {
  if ((c.color.a <= 0 && c.flash <= 0) || c.fillAmount <= 0) return;
  float w = 0, h = 0;
  SpritePixelSize(c, view, w, h);
  const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
  if (iw < 1 || ih < 1) return;
  // The graphics card scales images well: the image at its own size, the stand-in at the
  // drawn size (its corners would stretch).
  const ImageCache::Entry* image =
      _images.Source(c.sprite) ? Upload("image:" + c.sprite, _images.Source(c.sprite))
                               : Upload("rounded:" + std::to_string(iw) + "x" + std::to_string(ih),
                                        _images.Rounded(iw, ih));
  if (!image) return;
  Copy(image->texture, PlaceSprite(c, view, image->width, image->height), c.color, c.flash);
}

const ImageCache::Entry* SdlCanvas::TextTexture(const DrawCommand& c, int pixelSize) {
  const std::string key = TextKey(c, pixelSize);
  if (const auto* hit = _text.Find(key)) return hit;
  const FontStack::Block block = _fonts->Render(c.Runs(), TextStyleOf(c, pixelSize));
  ImageCache::Entry entry;
  entry.padding = block.padding;
  entry.lastLineWidth = block.lastLineWidth;
  if (block.surface) {
    entry.texture = SDL_CreateTextureFromSurface(_renderer, block.surface);
    entry.width = block.surface->w;
    entry.height = block.surface->h;
    SDL_FreeSurface(block.surface);
    if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  }
  // Stored even without a texture, so a text that shows nothing is not rendered again while its
  // entry is kept.
  return _text.Put(key, entry);
}

void SdlCanvas::DrawText(const DrawCommand& c, const LetterBox& view) {
  if (!_fonts || !_fonts->Usable() || c.color.a <= 0) return;
  const TextSpot spot = PlaceText(c, view);
  if (spot.pixelSize == 0) return;
  // An empty text has no block to follow, so its caret is placed from the anchor.
  float caretX = spot.anchor.x;
  const ImageCache::Entry* text = c.text.empty() ? nullptr : TextTexture(c, spot.pixelSize);
  if (text && text->texture) {
    const SpriteSpot at = PlaceTextBlock(c, spot, text->width, text->height, text->padding);
    Copy(text->texture, at, c.color, c.flash);
    // Puts the caret after the last line: a block at x 100 with padding 3, a last line of 50 and
    // scale 2 gives 100 + 53 * 2 = 206.
    caretX = at.dst.x + (text->padding + text->lastLineWidth) * spot.scale;
  }
  if (c.caret) {
    const SDL_FRect caret = PlaceCaret(c, view, spot, caretX);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, ColorByte(c.color.r), ColorByte(c.color.g),
                           ColorByte(c.color.b), ColorByte(c.color.a));
    SDL_RenderFillRectF(_renderer, &caret);
  }
}

void SdlCanvas::DrawFill(const DrawCommand& c, const LetterBox& view) {
  Vec3 lo, hi;
  c.rect.ScreenBounds(lo, hi);
  // The view's y grows upward and the pixels' downward, so the top left corner pairs the lowest x
  // with the highest y.
  const Vec3 topLeft = view.ToPixels({lo.x, hi.y}), bottomRight = view.ToPixels({hi.x, lo.y});
  const SDL_FRect rect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, ColorByte(c.color.r), ColorByte(c.color.g),
                         ColorByte(c.color.b), ColorByte(c.color.a));
  SDL_RenderFillRectF(_renderer, &rect);
}

void SdlCanvas::Copy(SDL_Texture* texture, const SpriteSpot& at, Color tint, float flash) {
  const auto draw = [&] {
    if (at.Straight()) {
      SDL_RenderCopyF(_renderer, texture, &at.src, &at.dst);
    } else {
      SDL_RenderCopyExF(_renderer, texture, &at.src, &at.dst, at.angle, &at.pivot,
                        at.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
  };
  // A cached texture serves many draws and keeps the settings of the last one, so each call sets
  // blending, tint and alpha before drawing.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(texture, ColorByte(tint.r), ColorByte(tint.g), ColorByte(tint.b));
  SDL_SetTextureAlphaMod(texture, ColorByte(tint.a));
  if (tint.a > 0) draw();
  if (flash > 0) {
    // Whitening: the same shape added on top in white.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    // The flash fades with the sprite: flash 0.5 at alpha 0.5 adds at 0.25. A negative alpha
    // counts as 0.
    SDL_SetTextureAlphaMod(texture, ColorByte(flash * std::max(tint.a, 0.0f)));
    draw();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
}

}  // namespace eng
