#include "engine/backend/sdl/SurfaceBlend.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

Uint32* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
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
