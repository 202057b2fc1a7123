/*
 * Maps a sprite name and a pixel size to a texture, falling back step by step so that a missing
 * file or a failed copy still gives something to draw where possible. Get loads the source image
 * through Load, then returns it as it is, a scaled copy, or a rounded rectangle when there is no
 * image. Sources stay in _sources until destruction, while copies and rectangles go into _made
 * under a key of name and size.
 */
#include "engine/backend/sdl/SpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// 48 x 1,048,576 = 50,331,648 bytes, handed to _made as its limit; the images in _sources do not
// count towards it.
constexpr size_t kMadeBytes = 48u << 20;
// Corner radius of the stand-in rectangle, as a share of its shorter side, and at most.
constexpr float kCornerShare = 0.18f;
constexpr float kMaxCorner = 24;

// "hero" at 64 by 32 becomes "hero@64x32", so each size of a sprite has its own entry.
std::string SizedKey(const std::string& name, int w, int h) {
  return name + "@" + std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, bool prescale)
    : _renderer(renderer), _prescale(prescale), _made(kMadeBytes) {}

// The renderer must still exist at this point, because destroying an SDL renderer frees its
// textures too.
SpriteCache::~SpriteCache() {
  for (auto& [name, source] : _sources) {
    if (source.texture) SDL_DestroyTexture(source.texture);
    if (source.surface) SDL_FreeSurface(source.surface);
  }
}

SpriteCache::Image SpriteCache::Get(const std::string& name, int width, int height) {
  if (width < 1 || height < 1) return {};
  const Source& source = Load(name);
  if (!source.surface) return Rounded(width, height);
  const int w = source.surface->w, h = source.surface->h;
  // A pixel of difference each way is accepted to spare a copy: a 100 x 50 image serves a request
  // for 101 x 49, but 102 x 50 gets a scaled copy if prescaling is on. The size returned is the
  // image's own, which may differ from the one asked for.
  const bool exact = std::abs(w - width) <= 1 && std::abs(h - height) <= 1;
  if (exact || !_prescale) return {source.texture, w, h};
  return Scaled(name, source, width, height);
}

const SpriteCache::Source& SpriteCache::Load(const std::string& name) {
  if (auto it = _sources.find(name); it != _sources.end()) return it->second;
  // The empty entry is stored before anything can fail, so a failed name is found at the top next
  // time and is neither searched for nor logged again. References into an unordered_map survive
  // later insertions, so the returned one stays good.
  Source& source = _sources[name];
  if (name.empty()) return source;  // an unnamed sprite is a plain shape on purpose
  Engine* engine = Engine::CurrentOrNull();
  auto file = engine ? engine->GetResources().Find("sprites/" + name, {".png"}) : std::nullopt;
  if (!file) {
    Log::Warn("No image for sprite '{}' (sprites/{}.png): drawn as a plain rectangle", name, name);
    return source;
  }
  SDL_Surface* loaded = IMG_Load(file->c_str());
  // One format for all sources, the same as the target in Scaled, because SDL_SoftStretchLinear
  // needs both surfaces to match.
  SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  if (!argb) {
    Log::Warn("Image {} of sprite '{}' cannot be read ({}): drawn as a plain rectangle",
              file->string(), name, IMG_GetError());
    return source;
  }
  source.surface = argb;
  source.texture = SDL_CreateTextureFromSurface(_renderer, argb);
  if (source.texture) SDL_SetTextureBlendMode(source.texture, SDL_BLENDMODE_BLEND);
  return source;
}

SpriteCache::Image SpriteCache::Scaled(const std::string& name, const Source& source, int width,
                                       int height) {
  const std::string key = SizedKey(name, width, height);
  if (const auto* made = _made.Find(key)) return {made->texture, made->width, made->height};
  SDL_Surface* scaled =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* texture = nullptr;
  if (scaled && SDL_SoftStretchLinear(source.surface, nullptr, scaled, nullptr) == 0) {
    texture = SDL_CreateTextureFromSurface(_renderer, scaled);
  }
  if (scaled) SDL_FreeSurface(scaled);
  // Falls back to the unscaled image and stores nothing, so the next request tries the copy again.
  if (!texture) return {source.texture, source.surface->w, source.surface->h};
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const auto* made = _made.Put(key, {texture, width, height});
  return {made->texture, made->width, made->height};
}

SpriteCache::Image SpriteCache::Rounded(int width, int height) {
  // The sprite's name is not part of the key, so all missing sprites of one size share one shape.
  const std::string key = SizedKey("#rounded", width, height);
  if (const auto* made = _made.Find(key)) return {made->texture, made->width, made->height};
  // 100 x 50 gives 50 x 0.18 = 9 pixels; 400 x 200 would give 36 and is held to 24.
  const float radius = std::min(kMaxCorner, std::min(width, height) * kCornerShare);
  SDL_Surface* shape = MakeRoundedRect(width, height, radius);
  SDL_Texture* texture = shape ? SDL_CreateTextureFromSurface(_renderer, shape) : nullptr;
  if (shape) SDL_FreeSurface(shape);
  if (!texture) return {};
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const auto* made = _made.Put(key, {texture, width, height});
  return {made->texture, made->width, made->height};
}

}  // namespace eng
