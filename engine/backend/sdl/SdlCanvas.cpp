#include "engine/backend/sdl/SdlCanvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr size_t kTextBytes = 32u << 20;
constexpr SDL_Color kBackground{0x16, 0x1a, 0x22, 0xff};
// Text drawn within this share of its rendered size is drawn unscaled (sharper, and on a
// software renderer much faster).
constexpr float kUnscaledTolerance = 0.03f;
constexpr float kCaretWidth = 3;      // UI units
constexpr float kCaretHeight = 1.15f; // of the font size

Uint8 Byte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Rect ViewRect(const LetterBox& view) {
  return {view.x, view.y, view.width, view.height};
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, std::shared_ptr<const FontStack> fonts, bool software)
    : _renderer(renderer),
      _fonts(std::move(fonts)),
      _software(software),
      _sprites(renderer, software),
      _text(kTextBytes) {}

void SdlCanvas::Draw(const DrawList& list, const LetterBox& view) {
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
  SDL_RenderClear(_renderer);
  const SDL_Rect area = ViewRect(view);
  SDL_SetRenderDrawColor(_renderer, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
  SDL_RenderFillRect(_renderer, &area);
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

void SdlCanvas::DrawSprite(const DrawCommand& c, const LetterBox& view) {
  if (c.color.a <= 0 && c.flash <= 0) return;
  const float s = view.Scale();
  const float w = (c.rect.max.x - c.rect.min.x) * c.rect.transform.ScaleX() * s;
  const float h = (c.rect.max.y - c.rect.min.y) * c.rect.transform.ScaleY() * s;
  const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
  const SpriteCache::Image image = _sprites.Get(c.sprite, iw, ih);
  if (!image.texture || c.fillAmount <= 0) return;

  const Vec3 centre = view.ToPixels(c.rect.Centre());
  const double angle = -c.rect.Angle();
  const bool turned = std::fabs(angle) > 0.01;
  // Unturned and at the image's own size: whole pixels, so the copy needs no scaling.
  const float dw = turned || std::abs(iw - image.width) > 1 ? w : image.width;
  const float dh = turned || std::abs(ih - image.height) > 1 ? h : image.height;
  Placed at{{centre.x - dw / 2, centre.y - dh / 2, dw, dh}, {dw / 2, dh / 2}, angle,
            c.rect.Mirrored()};
  if (!turned) {
    at.dst.x = std::round(at.dst.x);
    at.dst.y = std::round(at.dst.y);
  }
  SDL_Rect src{0, 0, image.width, image.height};
  if (c.fillAmount < 1) {
    if (c.fill == Sprite::Fill::Horizontal) {
      src.w = std::max(1, static_cast<int>(std::lround(image.width * c.fillAmount)));
      at.dst.w = dw * src.w / image.width;
    } else {
      src.h = std::max(1, static_cast<int>(std::lround(image.height * c.fillAmount)));
      src.y = image.height - src.h;
      const float cut = dh - dh * src.h / image.height;
      at.dst.y += cut;
      at.dst.h -= cut;
      at.pivot.y -= cut;
    }
  }
  Copy(image.texture, src, at, c.color, c.flash);
}

const TextureCache::Entry* SdlCanvas::TextTexture(const DrawCommand& c, int pixelSize) {
  const auto rgb = [](Color k) { return fmt::format("{:02x}{:02x}{:02x}", Byte(k.r), Byte(k.g), Byte(k.b)); };
  const std::string key = fmt::format("{}\x1f{}|{}|{}|{}|{}|{}{:02x}|{}|{}", c.text, rgb(c.color),
                                      pixelSize, c.bold, static_cast<int>(c.effect),
                                      static_cast<int>(c.align), rgb(c.effectColor),
                                      Byte(c.effectColor.a), c.lineSpacing, c.markup);
  if (const auto* hit = _text.Find(key)) return hit;
  FontStack::Style style;
  style.pixelSize = pixelSize;
  style.bold = c.bold;
  style.align = c.align;
  style.effect = c.effect;
  style.effectColor = {Byte(c.effectColor.r), Byte(c.effectColor.g), Byte(c.effectColor.b),
                       Byte(c.effectColor.a)};
  style.lineSpacing = c.lineSpacing;
  const FontStack::Block block = _fonts->Render(c.Runs(), style);
  TextureCache::Entry entry;
  entry.padding = block.padding;
  entry.lastLineWidth = block.lastLineWidth;
  entry.lineHeight = block.lineHeight;
  if (block.surface) {
    entry.texture = SDL_CreateTextureFromSurface(_renderer, block.surface);
    entry.width = block.surface->w;
    entry.height = block.surface->h;
    SDL_FreeSurface(block.surface);
    if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  }
  return _text.Put(key, entry);
}

void SdlCanvas::DrawText(const DrawCommand& c, const LetterBox& view) {
  if (!_fonts || !_fonts->Usable() || c.color.a <= 0) return;
  const float exact = c.fontSize * c.rect.transform.ScaleY() * view.Scale();
  const int px = static_cast<int>(std::lround(exact));
  if (px < 1) return;
  float k = exact / px;
  if (std::fabs(k - 1) < kUnscaledTolerance) k = 1;

  const float midY = (c.rect.min.y + c.rect.max.y) / 2;
  const float anchorX = c.align == Label::Align::Left    ? c.rect.min.x
                        : c.align == Label::Align::Right ? c.rect.max.x
                                                         : (c.rect.min.x + c.rect.max.x) / 2;
  const Vec3 anchor = view.ToPixels(c.rect.transform.Apply({anchorX, midY}));
  const double angle = -c.rect.Angle();

  const TextureCache::Entry* text = c.text.empty() ? nullptr : TextTexture(c, px);
  float caretX = anchor.x;
  if (text && text->texture) {
    const float w = text->width * k, h = text->height * k, pad = text->padding * k;
    const float left = c.align == Label::Align::Left    ? anchor.x - pad
                       : c.align == Label::Align::Right ? anchor.x - w + pad
                                                        : anchor.x - w / 2;
    Placed at{{left, anchor.y - h / 2, w, h}, {anchor.x - left, h / 2}, angle, false};
    if (k == 1 && std::fabs(angle) < 0.01) {
      at.dst.x = std::round(at.dst.x);
      at.dst.y = std::round(at.dst.y);
    }
    Copy(text->texture, {0, 0, text->width, text->height}, at, c.color, c.flash);
    caretX = at.dst.x + (text->padding + text->lastLineWidth) * k;
  }
  if (c.caret) {
    const float s = view.Scale();
    const float ch = c.fontSize * kCaretHeight * c.rect.transform.ScaleY() * s;
    const SDL_FRect caret{caretX + s, anchor.y - ch / 2, std::max(1.0f, kCaretWidth * s), ch};
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b),
                           Byte(std::max(c.color.a, 0.8f)));
    SDL_RenderFillRectF(_renderer, &caret);
  }
}

void SdlCanvas::DrawFill(const DrawCommand& c, const LetterBox& view) {
  Vec3 lo, hi;
  c.rect.ScreenBounds(lo, hi);
  const Vec3 topLeft = view.ToPixels({lo.x, hi.y}), bottomRight = view.ToPixels({hi.x, lo.y});
  const SDL_FRect rect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b),
                         Byte(c.color.a));
  SDL_RenderFillRectF(_renderer, &rect);
}

void SdlCanvas::Copy(SDL_Texture* texture, const SDL_Rect& src, const Placed& at, Color tint,
                     float flash) {
  const auto draw = [&] {
    if (std::fabs(at.angle) < 0.01 && !at.mirrored) {
      SDL_RenderCopyF(_renderer, texture, &src, &at.dst);
    } else {
      SDL_RenderCopyExF(_renderer, texture, &src, &at.dst, at.angle, &at.pivot,
                        at.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
  };
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(texture, Byte(tint.a));
  if (tint.a > 0) draw();
  if (flash > 0) {
    // Whitening: the same shape added on top in white.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, Byte(flash * std::max(tint.a, 0.0f)));
    draw();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
}

}  // namespace eng
