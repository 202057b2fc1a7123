#include "engine/backend/sdl/SurfaceCanvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr size_t kBakedBytes = 64u << 20;
constexpr size_t kTextBytes = 16u << 20;
constexpr Uint32 kBackground = 0xff161a22;

Uint32* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

// A copy of an ARGB8888 image with every channel multiplied by the tint's.
SDL_Surface* Tinted(SDL_Surface* image, Color tint) {
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, image->w, image->h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  const Uint32 m[4] = {ColorByte(tint.b), ColorByte(tint.g), ColorByte(tint.r), ColorByte(tint.a)};
  if (SDL_MUSTLOCK(image)) SDL_LockSurface(image);
  for (int y = 0; y < image->h; ++y) {
    const Uint32* in = Row(image, y);
    Uint32* to = Row(out, y);
    for (int x = 0; x < image->w; ++x) {
      const Uint32 p = in[x];
      Uint32 q = 0;
      for (int c = 0; c < 4; ++c) q |= ((((p >> (8 * c)) & 0xff) * m[c] + 127) / 255) << (8 * c);
      to[x] = q;
    }
  }
  if (SDL_MUSTLOCK(image)) SDL_UnlockSurface(image);
  SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceRLE(out, 1);
  return out;
}

std::string TintKey(Color c) {
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", ColorByte(c.r), ColorByte(c.g), ColorByte(c.b),
                     ColorByte(c.a));
}

SDL_Rect Whole(const SDL_FRect& r) {
  const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
  return {x, y, static_cast<int>(std::lround(r.x + r.w)) - x,
          static_cast<int>(std::lround(r.y + r.h)) - y};
}

}  // namespace

SurfaceCanvas::SurfaceCanvas(SDL_Surface* target, std::shared_ptr<const FontStack> fonts)
    : _target(target),
      _turner(SDL_CreateSoftwareRenderer(target)),
      _fonts(std::move(fonts)),
      _baked(kBakedBytes),
      _text(kTextBytes) {
  if (!_turner) Log::Error("The software renderer cannot start: {}", SDL_GetError());
}

SurfaceCanvas::~SurfaceCanvas() {
  if (_turner) SDL_DestroyRenderer(_turner);
}

void SurfaceCanvas::Draw(const DrawList& list, const LetterBox& view) {
  SDL_SetClipRect(_target, nullptr);
  SDL_FillRect(_target, nullptr, 0xff000000);
  SDL_Rect area{view.x, view.y, view.width, view.height};
  SDL_FillRect(_target, &area, kBackground);
  SDL_SetClipRect(_target, &area);
  SDL_RenderSetClipRect(_turner, &area);
  for (const DrawCommand& c : list.Commands()) {
    switch (c.kind) {
      case DrawCommand::Kind::Sprite:
        DrawSprite(c, view);
        break;
      case DrawCommand::Kind::Text:
        DrawText(c, view);
        break;
      case DrawCommand::Kind::Fill: {
        Vec3 lo, hi;
        c.rect.ScreenBounds(lo, hi);
        const Vec3 a = view.ToPixels({lo.x, hi.y}), b = view.ToPixels({hi.x, lo.y});
        Fill({a.x, a.y, b.x - a.x, b.y - a.y}, c.color);
        break;
      }
    }
  }
  SDL_SetClipRect(_target, nullptr);
}

SDL_Surface* SurfaceCanvas::Baked(const std::string& key, SDL_Surface* image, Color tint) {
  const std::string full = key + TintKey(tint);
  if (const auto* hit = _baked.Find(full)) return hit->surface;
  SDL_Surface* baked = image ? Tinted(image, tint) : nullptr;
  if (!baked) return nullptr;
  return _baked.Put(full, {nullptr, baked, baked->w, baked->h})->surface;
}

void SurfaceCanvas::DrawSprite(const DrawCommand& c, const LetterBox& view) {
  if ((c.color.a <= 0 && c.flash <= 0) || c.fillAmount <= 0) return;
  float w = 0, h = 0;
  SpritePixelSize(c, view, w, h);
  const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
  if (iw < 1 || ih < 1) return;
  const std::string key = (_images.Source(c.sprite) ? c.sprite : "#rounded") + "@" +
                          std::to_string(iw) + "x" + std::to_string(ih);
  SDL_Surface* baked = Baked(key, _images.AtSize(c.sprite, iw, ih), c.color);
  if (baked) Put(baked, PlaceSprite(c, view, baked->w, baked->h), c.flash);
}

const ImageCache::Entry* SurfaceCanvas::TextBlock(const DrawCommand& c, int pixelSize) {
  const std::string key = TextKey(c, pixelSize);
  if (const auto* hit = _text.Find(key)) return hit;
  const FontStack::Block block = _fonts->Render(c.Runs(), TextStyleOf(c, pixelSize));
  ImageCache::Entry entry;
  entry.surface = block.surface;
  entry.padding = block.padding;
  entry.lastLineWidth = block.lastLineWidth;
  if (block.surface) {
    entry.width = block.surface->w;
    entry.height = block.surface->h;
  }
  return _text.Put(key, entry);
}

void SurfaceCanvas::DrawText(const DrawCommand& c, const LetterBox& view) {
  if (!_fonts || !_fonts->Usable() || c.color.a <= 0) return;
  const TextSpot spot = PlaceText(c, view);
  if (spot.pixelSize == 0) return;
  float caretX = spot.anchor.x;
  if (!c.text.empty()) {
    const std::string key = TextKey(c, spot.pixelSize);
    const ImageCache::Entry* text = TextBlock(c, spot.pixelSize);
    // The block's colours are its own: only the fade is baked in.
    SDL_Surface* baked = text->surface ? Baked(key, text->surface, {1, 1, 1, c.color.a}) : nullptr;
    if (baked) {
      const SpriteSpot at = PlaceTextBlock(c, spot, baked->w, baked->h, text->padding);
      Put(baked, at, c.flash);
      caretX = at.dst.x + (text->padding + text->lastLineWidth) * spot.scale;
    }
  }
  if (c.caret) Fill(PlaceCaret(c, view, spot, caretX), c.color);
}

void SurfaceCanvas::Fill(const SDL_FRect& rect, Color color) {
  if (color.a <= 0) return;
  if (color.a >= 1) {
    SDL_Rect whole = Whole(rect);
    SDL_FillRect(_target, &whole,
                 SDL_MapRGBA(_target->format, ColorByte(color.r), ColorByte(color.g),
                             ColorByte(color.b), 255));
    return;
  }
  SDL_SetRenderDrawBlendMode(_turner, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_turner, ColorByte(color.r), ColorByte(color.g), ColorByte(color.b),
                         ColorByte(color.a));
  SDL_RenderFillRectF(_turner, &rect);
  SDL_RenderFlush(_turner);
}

void SurfaceCanvas::Put(SDL_Surface* baked, const SpriteSpot& at, float flash) {
  if (!at.Straight()) {
    PutTurned(baked, at, SDL_BLENDMODE_BLEND, 255);
  } else {
    SDL_Rect src = at.src;
    SDL_Rect dst = Whole(at.dst);
    if (dst.w == src.w && dst.h == src.h) {
      SDL_BlitSurface(baked, &src, _target, &dst);
    } else {
      SDL_BlitScaled(baked, &src, _target, &dst);
    }
  }
  if (flash > 0) PutTurned(baked, at, SDL_BLENDMODE_ADD, ColorByte(flash));
}

void SurfaceCanvas::PutTurned(SDL_Surface* baked, const SpriteSpot& at, SDL_BlendMode mode,
                              Uint8 alpha) {
  if (!_turner) return;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_turner, baked);
  if (!texture) return;
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureAlphaMod(texture, alpha);
  if (mode == SDL_BLENDMODE_ADD) SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_RenderCopyExF(_turner, texture, &at.src, &at.dst, at.angle, &at.pivot,
                    at.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  SDL_RenderFlush(_turner);
  SDL_DestroyTexture(texture);
}

}  // namespace eng
