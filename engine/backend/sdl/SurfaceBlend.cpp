#include "engine/backend/sdl/SurfaceBlend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace eng {
namespace {

// The start of row y (0 <= y < s->h). The offset is counted in size_t: a tall image (a text
// of many lines) holds more than 2 GiB, past what an int product reaches.
Uint32* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                   static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
}

// v / 255 rounded, for v up to 255 * 255 + 255 * 255.
unsigned Div255(unsigned v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// The four bytes of a pixel value as they lie in memory.
std::array<Uint8, 4> BytesOf(Uint32 pixel) {
  std::array<Uint8, 4> bytes;
  std::memcpy(bytes.data(), &pixel, 4);
  return bytes;
}

// How much of the pixel at (x, y) lies inside a rounded rectangle, 0..1.
float Coverage(int x, int y, int w, int h, float r) {
  if (r < 0.5f) return 1;  // square corners
  const float px = x + 0.5f, py = y + 0.5f;
  const float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
  const float d = std::hypot(px - cx, py - cy);
  return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

}  // namespace

void BlendOver(SDL_Surface* src, SDL_Surface* dst, int x, int y, float alphaScale) {
  if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
  const int x0 = std::max(0, -x), y0 = std::max(0, -y);
  const int x1 = std::min(src->w, dst->w - x), y1 = std::min(src->h, dst->h - y);
  for (int sy = y0; sy < y1; ++sy) {
    const Uint32* in = Row(src, sy);
    Uint32* out = Row(dst, sy + y) + x;
    for (int sx = x0; sx < x1; ++sx) {
      const Uint32 s = in[sx];
      const float sa = ((s >> 24) / 255.f) * alphaScale;
      if (sa <= 0) continue;
      const Uint32 d = out[sx];
      const float da = (d >> 24) / 255.f;
      const float oa = sa + da * (1 - sa);
      auto mix = [&](int shift) {
        const float sc = ((s >> shift) & 0xff), dc = ((d >> shift) & 0xff);
        return static_cast<Uint32>(std::lround((sc * sa + dc * da * (1 - sa)) / oa)) << shift;
      };
      out[sx] = (static_cast<Uint32>(std::lround(oa * 255)) << 24) | mix(16) | mix(8) | mix(0);
    }
  }
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
}

void Tint(SDL_Surface* image, SDL_Color tint) {
  const std::array<Uint8, 4> factor =
      BytesOf(SDL_MapRGBA(image->format, tint.r, tint.g, tint.b, tint.a));
  if (SDL_MUSTLOCK(image)) SDL_LockSurface(image);
  for (int y = 0; y < image->h; ++y) {
    Uint8* row = reinterpret_cast<Uint8*>(Row(image, y));
    for (int x = 0; x < image->w * 4; x += 4) {
      for (int c = 0; c < 4; ++c) row[x + c] = static_cast<Uint8>(Div255(row[x + c] * factor[c]));
    }
  }
  if (SDL_MUSTLOCK(image)) SDL_UnlockSurface(image);
}

void FillColor(SDL_Surface* target, const SDL_Rect& rect, SDL_Color color) {
  SDL_Rect area;
  if (color.a == 0 || !SDL_IntersectRect(&rect, &target->clip_rect, &area)) return;
  const Uint32 opaque = SDL_MapRGBA(target->format, color.r, color.g, color.b, 255);
  if (color.a == 255) {
    // Plain stores, unlike SDL_FillRect's streaming ones, which push the frame out of the
    // processor's cache just before the rest is drawn over it.
    for (int y = area.y; y < area.y + area.h; ++y)
      std::fill_n(Row(target, y) + area.x, area.w, opaque);
    return;
  }
  // out = (colour * a + pixel * (255 - a)) / 255 on every byte; an alpha byte stays 255.
  const std::array<Uint8, 4> bytes = BytesOf(opaque);
  std::array<unsigned, 4> add;
  for (int c = 0; c < 4; ++c) add[c] = bytes[c] * color.a;
  const unsigned keep = 255 - color.a;
  for (int y = area.y; y < area.y + area.h; ++y) {
    Uint8* row = reinterpret_cast<Uint8*>(Row(target, y) + area.x);
    for (int x = 0; x < area.w * 4; x += 4) {
      for (int c = 0; c < 4; ++c)
        row[x + c] = static_cast<Uint8>(Div255(row[x + c] * keep + add[c]));
    }
  }
}

bool Opaque(SDL_Surface* image) {
  for (int y = 0; y < image->h; ++y) {
    const Uint32* row = Row(image, y);
    if (!std::all_of(row, row + image->w, [](Uint32 p) { return (p >> 24) == 0xff; })) {
      return false;
    }
  }
  return true;
}

bool CopyOpaque(SDL_Surface* image, const SDL_Rect& src, SDL_Surface* target, int x, int y) {
  const SDL_PixelFormat* f = target->format;
  if (f->BytesPerPixel != 4 || f->Rmask != 0xff0000 || f->Gmask != 0xff00 || f->Bmask != 0xff) {
    return false;
  }
  const SDL_Rect placed{x, y, src.w, src.h};
  SDL_Rect area;
  if (!SDL_IntersectRect(&placed, &target->clip_rect, &area)) return true;
  const int sx = src.x + area.x - x, sy = src.y + area.y - y;
  for (int row = 0; row < area.h; ++row) {
    std::memcpy(Row(target, area.y + row) + area.x, Row(image, sy + row) + sx,
                static_cast<size_t>(area.w) * 4);
  }
  return true;
}

SDL_Surface* MakeRoundedRect(int width, int height, float radius) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const float r = std::clamp(radius, 0.0f, std::min(width, height) / 2.0f);
  for (int y = 0; y < height; ++y) {
    Uint32* row = Row(s, y);
    for (int x = 0; x < width; ++x) {
      const auto a = static_cast<Uint32>(std::lround(Coverage(x, y, width, height, r) * 255));
      row[x] = (a << 24) | 0xffffff;
    }
  }
  return s;
}

}  // namespace eng
