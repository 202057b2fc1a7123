#include "engine/backend/sdl/SurfaceCanvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Bounds of the kept images, in screens' worth of pixels of the target (at least so many
// bytes): a battle frame draws about two screens of images, its text a fraction of one.
constexpr size_t kBakedScreens = 3, kMinBakedBytes = 12u << 20;
constexpr size_t kTextScreens = 1, kMinTextBytes = 6u << 20;
// The largest block of text drawn, in screens' worth of pixels: a text larger than that
// cannot be seen whole anyway, and is cut to its lines that fit.
constexpr size_t kTextBlockScreens = 2;
// Sprite images scaled to the size drawn, before their tint is baked in: a quarter screen.
constexpr size_t kScaledShare = 4, kMinScaledBytes = 2u << 20;
constexpr size_t kSourceBytes = 12u << 20;  // sprite images as loaded
// Images not drawn for this many frames (a screen left behind) are dropped; images as loaded
// sooner, as they are only needed to make the drawn copies (and again, loaded anew, when a
// sprite changes size).
constexpr int kUnusedFrames = 90, kUnusedSourceFrames = 10;
constexpr SDL_Color kBackground{0x16, 0x1a, 0x22, 0xff};
constexpr size_t kMaxFits = 512;  // fitted texts kept; all dropped when there are more

SDL_Color Bytes(Color c) {
  return {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)};
}

bool IsWhite(Color c) {
  const SDL_Color b = Bytes(c);
  return (b.r & b.g & b.b & b.a) == 255;
}

// Fills what lies around the view black (each pixel once: the view is filled next).
void FillBars(SDL_Surface* target, const SDL_Rect& view) {
  const int right = view.x + view.w, bottom = view.y + view.h;
  const SDL_Rect bars[] = {{0, 0, target->w, view.y},
                           {0, bottom, target->w, target->h - bottom},
                           {0, view.y, view.x, view.h},
                           {right, view.y, target->w - right, view.h}};
  for (const SDL_Rect& bar : bars) FillColor(target, bar, {0, 0, 0, 255});
}

std::string TintKey(Color c) {
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", ColorByte(c.r), ColorByte(c.g), ColorByte(c.b),
                     ColorByte(c.a));
}

// Pixels around an extent that smoothing or rounding may still touch.
constexpr int kExtentMargin = 3;

// The pixels within a placed image may land: its rectangle, turned about its pivot.
SDL_Rect Around(const SpriteSpot& at) {
  float x0 = at.dst.x, y0 = at.dst.y, x1 = at.dst.x + at.dst.w, y1 = at.dst.y + at.dst.h;
  if (!at.Straight()) {
    // Any turn keeps the rectangle within its farthest corner's distance of the pivot.
    const float px = at.dst.x + at.pivot.x, py = at.dst.y + at.pivot.y;
    const float dx = std::max(std::fabs(x0 - px), std::fabs(x1 - px));
    const float dy = std::max(std::fabs(y0 - py), std::fabs(y1 - py));
    const float r = std::sqrt(dx * dx + dy * dy);
    x0 = px - r, y0 = py - r, x1 = px + r, y1 = py + r;
  }
  const int left = static_cast<int>(std::floor(x0)) - kExtentMargin;
  const int top = static_cast<int>(std::floor(y0)) - kExtentMargin;
  return {left, top, static_cast<int>(std::ceil(x1)) + kExtentMargin - left,
          static_cast<int>(std::ceil(y1)) + kExtentMargin - top};
}

// The smallest rectangle holding both (an empty one counts as nothing).
SDL_Rect Joined(const SDL_Rect& a, const SDL_Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  SDL_Rect out;
  SDL_UnionRect(&a, &b, &out);
  return out;
}

SDL_Rect Whole(const SDL_FRect& r) {
  const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
  return {x, y, static_cast<int>(std::lround(r.x + r.w)) - x,
          static_cast<int>(std::lround(r.y + r.h)) - y};
}

}  // namespace

SurfaceCanvas::SurfaceCanvas(std::shared_ptr<const FontStack> fonts)
    : _fonts(std::move(fonts)),
      _images(kSourceBytes, kMinScaledBytes),
      _baked(kMinBakedBytes),
      _text(kMinTextBytes) {}

SurfaceCanvas::~SurfaceCanvas() {
  if (_turner) SDL_DestroyRenderer(_turner);
}

bool SurfaceCanvas::Aim(SDL_Surface* target) {
  if (_turner && target == _target && target->w == _targetWidth && target->h == _targetHeight &&
      target->format->format == _targetFormat) {
    return true;
  }
  if (_turner) SDL_DestroyRenderer(_turner);
  _turner = SDL_CreateSoftwareRenderer(target);
  _target = _turner ? target : nullptr;
  _targetWidth = target->w;
  _targetHeight = target->h;
  _targetFormat = target->format->format;
  const size_t screen = static_cast<size_t>(target->w) * target->h * 4;
  _baked.SetLimit(std::max(kMinBakedBytes, kBakedScreens * screen));
  _text.SetLimit(std::max(kMinTextBytes, kTextScreens * screen));
  _images.SetScaledLimit(std::max(kMinScaledBytes, screen / kScaledShare));
  return _turner != nullptr;
}

bool SurfaceCanvas::Draw(SDL_Surface* target, const DrawList& list, const LetterBox& view,
                         std::string* error) {
  return DrawWithin(target, list, view, nullptr, error);
}

bool SurfaceCanvas::DrawArea(SDL_Surface* target, const DrawList& list, const LetterBox& view,
                             const SDL_Rect& area, std::string* error) {
  return DrawWithin(target, list, view, &area, error);
}

bool SurfaceCanvas::DrawWithin(SDL_Surface* target, const DrawList& list, const LetterBox& view,
                               const SDL_Rect* within, std::string* error) {
  if (!target || target->format->BytesPerPixel != 4) {
    if (error) *error = "the image to draw on does not have 32 bits a pixel";
    return false;
  }
  if (!Aim(target)) {
    if (error) *error = std::string("the software renderer cannot start: ") + SDL_GetError();
    return false;
  }
  // Every command is gone through, also outside the area (SDL's blits cut them away): the
  // kept copies then age as they do when whole frames are drawn.
  SDL_SetClipRect(_target, within);
  const SDL_Rect whole{view.x, view.y, view.width, view.height};
  FillBars(_target, whole);
  FillColor(_target, whole, kBackground);
  SDL_Rect area = whole;
  if (within && !SDL_IntersectRect(within, &whole, &area)) area = {whole.x, whole.y, 0, 0};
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
      case DrawCommand::Kind::Ring:
        DrawRing(c, view);
        break;
    }
  }
  SDL_SetClipRect(_target, nullptr);
  _oneOff.reset();
  _madeBefore.swap(_madeNow);
  _madeNow.clear();
  _baked.EndFrame(kUnusedFrames);
  _text.EndFrame(kUnusedFrames);
  _images.EndFrame(kUnusedSourceFrames, kUnusedFrames);
  return true;
}

SDL_Rect SurfaceCanvas::Changes(const DrawList& before, const DrawList& after,
                                 const LetterBox& view) {
  const auto& a = before.Commands();
  const auto& b = after.Commands();
  SDL_Rect changed{0, 0, 0, 0};
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (a[i].DrawsLike(b[i]) || LandsAlike(a[i], b[i], view)) continue;
    changed = Joined(changed, Joined(Extent(a[i], view), Extent(b[i], view)));
  }
  for (size_t i = common; i < a.size(); ++i) changed = Joined(changed, Extent(a[i], view));
  for (size_t i = common; i < b.size(); ++i) changed = Joined(changed, Extent(b[i], view));
  return changed;
}

bool SurfaceCanvas::Landing::operator==(const Landing& o) const {
  return width == o.width && height == o.height && SDL_RectEquals(&src, &o.src) &&
         SDL_RectEquals(&dst, &o.dst);
}

std::optional<SurfaceCanvas::Landing> SurfaceCanvas::StraightLanding(const DrawCommand& c,
                                                                     const LetterBox& view) {
  // The decisions of DrawSprite, without drawing.
  if (c.kind != DrawCommand::Kind::Sprite || c.flash > 0) return std::nullopt;
  Landing landing;
  if (c.color.a <= 0 || c.fillAmount <= 0) return landing;  // draws nothing
  float w = 0, h = 0;
  SpritePixelSize(c, view, w, h);
  landing.width = static_cast<int>(std::lround(w));
  landing.height = static_cast<int>(std::lround(h));
  if (landing.width < 1 || landing.height < 1) return Landing{};
  int imageWidth = landing.width, imageHeight = landing.height;
  if (!_images.PlainColor(c.sprite)) {
    _images.SizeAt(c.sprite, landing.width, landing.height, imageWidth, imageHeight);
  }
  const SpriteSpot at = PlaceSprite(c, view, imageWidth, imageHeight);
  if (!at.Straight()) return std::nullopt;
  landing.src = at.src;
  landing.dst = Whole(at.dst);
  return landing;
}

bool SurfaceCanvas::LandsAlike(const DrawCommand& a, const DrawCommand& b,
                               const LetterBox& view) {
  if (a.kind != DrawCommand::Kind::Sprite || !a.LooksLike(b)) return false;
  const std::optional<Landing> first = StraightLanding(a, view);
  return first && first == StraightLanding(b, view);
}

SDL_Rect SurfaceCanvas::Extent(const DrawCommand& c, const LetterBox& view) {
  const SDL_Rect nothing{0, 0, 0, 0};
  if (c.kind != DrawCommand::Kind::Text) {
    // Sprites and fills stay within their rectangle (a sprite's image to a pixel).
    Vec3 lo, hi;
    c.rect.ScreenBounds(lo, hi);
    const Vec3 p = view.ToPixels({lo.x, hi.y}), q = view.ToPixels({hi.x, lo.y});
    SpriteSpot spot;
    spot.dst = {p.x, p.y, q.x - p.x, q.y - p.y};
    return Around(spot);
  }
  if (!_fonts || !_fonts->Usable() || c.color.a <= 0) return nothing;
  const TextSpot spot = PlaceText(c, view);
  if (spot.pixelSize == 0) return nothing;
  SDL_Rect extent = nothing;
  float caretX = spot.anchor.x;
  if (!c.text.empty()) {
    const ImageCache::Entry* text = TextBlock(c, spot.pixelSize);
    if (text->surface) {
      const SpriteSpot at = PlaceTextBlock(c, spot, text->width, text->height, text->padding);
      extent = Around(at);
      caretX = at.dst.x + (text->padding + text->lastLineWidth) * spot.scale;
    }
  }
  if (c.caret) {
    SpriteSpot caret;
    caret.dst = PlaceCaret(c, view, spot, caretX);
    extent = Joined(extent, Around(caret));
  }
  return extent;
}

template <typename Plain, typename Own>
SDL_Surface* SurfaceCanvas::Baked(const std::string& key, Color tint, Plain plainImage,
                                  Own ownImage) {
  const std::string full = key + TintKey(tint);
  if (const auto* hit = _baked.Find(full)) return hit->surface;
  if (_madeNow.count(full) || _madeBefore.count(full)) {
    SDL_Surface* kept = ownImage();
    if (!kept) return nullptr;
    Tint(kept, Bytes(tint));
    if (Opaque(kept)) {
      SDL_SetSurfaceBlendMode(kept, SDL_BLENDMODE_NONE);  // copied row by row
    } else {
      SDL_SetSurfaceRLE(kept, 1);  // encoded at its first copy, which frees its plain pixels
    }
    return _baked.Put(full, {kept, kept->w, kept->h})->surface;
  }
  _madeNow.insert(full);
  SDL_Surface* plain = plainImage();
  if (!plain || IsWhite(tint)) return plain;
  _oneOff.reset(SDL_DuplicateSurface(plain));
  if (!_oneOff) return nullptr;
  SDL_SetSurfaceRLE(_oneOff.get(), 0);
  Tint(_oneOff.get(), Bytes(tint));
  return _oneOff.get();
}

void SurfaceCanvas::DrawSprite(const DrawCommand& c, const LetterBox& view) {
  if ((c.color.a <= 0 && c.flash <= 0) || c.fillAmount <= 0) return;
  float w = 0, h = 0;
  SpritePixelSize(c, view, w, h);
  const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
  if (iw < 1 || ih < 1) return;
  if (c.flash <= 0 && DrawPlain(c, view, iw, ih)) return;
  const std::string key = c.sprite + "@" + std::to_string(iw) + "x" + std::to_string(ih);
  SDL_Surface* baked = Baked(
      key, c.color, [&] { return _images.AtSize(c.sprite, iw, ih); },
      [&] { return _images.TakeAtSize(c.sprite, iw, ih); });
  if (baked) Put(baked, PlaceSprite(c, view, baked->w, baked->h), c.flash);
}

bool SurfaceCanvas::DrawPlain(const DrawCommand& c, const LetterBox& view, int width, int height) {
  const std::optional<SDL_Color> plain = _images.PlainColor(c.sprite);
  if (!plain) return false;
  const SpriteSpot at = PlaceSprite(c, view, width, height);
  if (!at.Straight()) return false;
  const auto times = [](Uint8 channel, float tint) {
    return static_cast<Uint8>(std::lround(channel * std::clamp(tint, 0.f, 1.f)));
  };
  FillColor(_target, Whole(at.dst),
            {times(plain->r, c.color.r), times(plain->g, c.color.g), times(plain->b, c.color.b),
             times(plain->a, c.color.a)});
  return true;
}

const ImageCache::Entry* SurfaceCanvas::TextBlock(const DrawCommand& c, int pixelSize) {
  const std::string key = TextKey(c, pixelSize);
  if (const auto* hit = _text.Find(key)) return hit;
  FontStack::Style style = TextStyleOf(c, pixelSize);
  style.maxPixels = kTextBlockScreens * static_cast<size_t>(_targetWidth) * _targetHeight;
  const FontStack::Block block = _fonts->Render(c.Runs(), style);
  ImageCache::Entry entry;
  entry.surface = block.surface;
  entry.padding = block.padding;
  entry.lastLineWidth = block.lastLineWidth;
  if (block.surface) {
    entry.width = block.surface->w;
    entry.height = block.surface->h;
    SDL_SetSurfaceBlendMode(block.surface, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(block.surface, 1);
  }
  return _text.Put(key, entry);
}

const DrawCommand& SurfaceCanvas::Fitted(const DrawCommand& c, const LetterBox& view) {
  if (c.fit != Label::Fit::Shrink || c.text.empty()) return c;
  // Sizes in UI units, measured in pixels: the width the rectangle is drawn at, and each size
  // tried at the pixel size it would render at.
  const float fontScale = c.rect.transform.ScaleY() * view.Scale();
  const float width = (c.rect.max.x - c.rect.min.x) * c.rect.transform.ScaleX() * view.Scale();
  const std::string key = fmt::format("{}\x1f{}|{}|{}|{}", c.text, c.fontSize, c.minFontSize,
                                      std::lround(width), c.bold);
  auto it = _fits.find(key);
  if (it == _fits.end()) {
    if (_fits.size() > kMaxFits) _fits.clear();
    const auto widthOf = [&](const std::string& line, int size) {
      const int px = static_cast<int>(std::lround(size * fontScale));
      return px < 1 ? 0.0f : _fonts->Width(line, px, c.bold);
    };
    it = _fits.emplace(key, Label::FitToWidth(c.text, c.fontSize, c.minFontSize, width, widthOf))
             .first;
  }
  if (it->second.fontSize == c.fontSize && it->second.text == c.text) return c;
  _fitted = c;
  _fitted.text = it->second.text;
  _fitted.fontSize = it->second.fontSize;
  return _fitted;
}

void SurfaceCanvas::DrawText(const DrawCommand& given, const LetterBox& view) {
  if (!_fonts || !_fonts->Usable() || given.color.a <= 0) return;
  const DrawCommand& c = Fitted(given, view);
  const TextSpot spot = PlaceText(c, view);
  if (spot.pixelSize == 0) return;
  float caretX = spot.anchor.x;
  if (!c.text.empty()) {
    const ImageCache::Entry* text = TextBlock(c, spot.pixelSize);
    // The block's colours are its own: a faded copy has only the fade baked in.
    SDL_Surface* baked = text->surface;
    if (baked && ColorByte(c.color.a) < 255) {
      baked = Baked(
          TextKey(c, spot.pixelSize), {1, 1, 1, c.color.a}, [&] { return text->surface; },
          [&] { return SDL_DuplicateSurface(text->surface); });
    }
    if (baked) {
      const SpriteSpot at = PlaceTextBlock(c, spot, baked->w, baked->h, text->padding);
      Put(baked, at, c.flash);
      caretX = at.dst.x + (text->padding + text->lastLineWidth) * spot.scale;
    }
  }
  if (c.caret) Fill(PlaceCaret(c, view, spot, caretX), c.color);
}

void SurfaceCanvas::DrawRing(const DrawCommand& c, const LetterBox& view) {
  Vec3 lo, hi;
  c.rect.ScreenBounds(lo, hi);
  const Vec3 a = view.ToPixels({lo.x, hi.y}), b = view.ToPixels({hi.x, lo.y});
  const float scale = view.Scale();
  const float rim = std::max(1.0f, c.ringWidth * scale / 2);
  const float band = std::max(2.0f, c.ringWidth * scale);
  // A frame of four bars: the dark rim outermost, the bright band inside it.
  const auto frame = [&](SDL_FRect r, float w, Color color) {
    Fill({r.x, r.y, r.w, w}, color);
    Fill({r.x, r.y + r.h - w, r.w, w}, color);
    Fill({r.x, r.y + w, w, r.h - 2 * w}, color);
    Fill({r.x + r.w - w, r.y + w, w, r.h - 2 * w}, color);
  };
  const SDL_FRect outer{a.x, a.y, b.x - a.x, b.y - a.y};
  frame(outer, rim, {0.08f, 0.08f, 0.1f, c.color.a});
  frame({outer.x + rim, outer.y + rim, outer.w - 2 * rim, outer.h - 2 * rim}, band, c.color);
}

void SurfaceCanvas::Fill(const SDL_FRect& rect, Color color) {
  FillColor(_target, Whole(rect), Bytes(color));
}

void SurfaceCanvas::Put(SDL_Surface* image, const SpriteSpot& at, float flash) {
  if (at.Straight()) {
    PutStraight(image, at.src, Whole(at.dst));
  } else {
    PutTurned(image, at, SDL_BLENDMODE_BLEND, 255);
  }
  if (flash > 0) PutTurned(image, at, SDL_BLENDMODE_ADD, ColorByte(flash));
}

void SurfaceCanvas::PutStraight(SDL_Surface* image, SDL_Rect src, SDL_Rect dst) {
  if (dst.w != src.w || dst.h != src.h) {
    SDL_BlitScaled(image, &src, _target, &dst);
    return;
  }
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetSurfaceBlendMode(image, &mode);
  if (mode == SDL_BLENDMODE_NONE && CopyOpaque(image, src, _target, dst.x, dst.y)) return;
  SDL_BlitSurface(image, &src, _target, &dst);
}

void SurfaceCanvas::PutTurned(SDL_Surface* image, const SpriteSpot& at, SDL_BlendMode mode,
                              Uint8 alpha) {
  if (!_turner) return;
  // Outside the area being drawn it would only be cut away, after a costly copy.
  const SDL_Rect bounds = Around(at);
  if (!SDL_HasIntersection(&bounds, &_target->clip_rect)) return;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(_turner, image);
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
