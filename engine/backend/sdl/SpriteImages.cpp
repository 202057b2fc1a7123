#include "engine/backend/sdl/SpriteImages.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr size_t kMadeBytes = 48u << 20;
// Corner radius of the stand-in rectangle, as a share of its shorter side, and at most.
constexpr float kCornerShare = 0.18f;
constexpr float kMaxCorner = 24;

std::string SizedKey(const std::string& name, int w, int h) {
  return name + "@" + std::to_string(w) + "x" + std::to_string(h);
}

SDL_Surface* LoadArgb(const std::string& name) {
  Engine* engine = Engine::CurrentOrNull();
  auto file = engine ? engine->GetResources().Find("sprites/" + name, {".png"}) : std::nullopt;
  if (!file) {
    Log::Warn("No image for sprite '{}' (sprites/{}.png): drawn as a plain rectangle", name, name);
    return nullptr;
  }
  SDL_Surface* loaded = IMG_Load(file->c_str());
  SDL_Surface* argb =
      loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (!argb) {
    Log::Warn("Image {} of sprite '{}' cannot be read ({}): drawn as a plain rectangle",
              file->string(), name, IMG_GetError());
  }
  return argb;
}

}  // namespace

SpriteImages::SpriteImages() : _made(kMadeBytes) {}

SpriteImages::~SpriteImages() {
  for (auto& [name, surface] : _sources) {
    if (surface) SDL_FreeSurface(surface);
  }
}

SDL_Surface* SpriteImages::Source(const std::string& name) {
  if (auto it = _sources.find(name); it != _sources.end()) return it->second;
  // An unnamed sprite is a plain shape on purpose: nothing to load or report.
  SDL_Surface* surface = name.empty() ? nullptr : LoadArgb(name);
  _sources[name] = surface;
  return surface;
}

SDL_Surface* SpriteImages::AtSize(const std::string& name, int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  SDL_Surface* source = Source(name);
  if (!source) return Rounded(width, height);
  if (std::abs(source->w - width) <= 1 && std::abs(source->h - height) <= 1) return source;
  const std::string key = SizedKey(name, width, height);
  if (const auto* made = _made.Find(key)) return made->surface;
  SDL_Surface* scaled =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!scaled) return source;
  if (SDL_SoftStretchLinear(source, nullptr, scaled, nullptr) != 0) {
    SDL_FreeSurface(scaled);
    return source;
  }
  return _made.Put(key, {nullptr, scaled, width, height})->surface;
}

SDL_Surface* SpriteImages::Rounded(int width, int height) {
  const std::string key = SizedKey("#rounded", width, height);
  if (const auto* made = _made.Find(key)) return made->surface;
  const float radius = std::min(kMaxCorner, std::min(width, height) * kCornerShare);
  SDL_Surface* shape = MakeRoundedRect(width, height, radius);
  if (!shape) return nullptr;
  return _made.Put(key, {nullptr, shape, width, height})->surface;
}

}  // namespace eng
