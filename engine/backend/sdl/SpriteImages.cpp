/*
 * Finds out once per name what a sprite is (missing, one plain colour, or a real picture) and
 * makes surfaces of it at requested sizes. KindOf records that answer for good, while the pixels
 * sit in two bounded caches, _sources for loaded pictures and _scaled for images made from them or
 * in their place. AtSize, TakeAtSize and SizeAt share the same rule, that a loaded picture within
 * a pixel of the request is used unscaled. Ownership is the point to watch: a surface belongs to
 * one cache or to the caller, and isSource tells which case Make returned.
 */
#include "engine/backend/sdl/SpriteImages.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Corner radius of the stand-in rectangle, as a share of its shorter side, and at most.
constexpr float kCornerShare = 0.18f;
constexpr float kMaxCorner = 24;

float CornerRadius(int width, int height) {
  // At 100 x 50 this is 9 pixels; from a shorter side of about 133 pixels upwards the cap of 24
  // applies.
  return std::min(kMaxCorner, std::min(width, height) * kCornerShare);
}

// Returns a new surface that the caller owns, or null after logging why. KindOf calls it once per
// name, and Source calls it again if the picture has been dropped.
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
  if (argb) SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_BLEND);
  if (!argb) {
    Log::Warn("Image {} of sprite '{}' cannot be read ({}): drawn as a plain rectangle",
              file->string(), name, IMG_GetError());
  }
  return argb;
}

std::string SizedKey(const std::string& name, int w, int h) {
  return name + "@" + std::to_string(w) + "x" + std::to_string(h);
}

// The colour of every pixel of an ARGB8888 image, when they all have the same one.
std::optional<SDL_Color> OneColour(SDL_Surface* image) {
  // Reads the first pixel unasked, so the image must have at least one. Whole 32-bit values are
  // compared, so pixels that differ just in alpha count as different colours.
  const Uint32 first = *static_cast<const Uint32*>(image->pixels);
  for (int y = 0; y < image->h; ++y) {
    // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond width x 4.
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) +
                                                        y * image->pitch);
    if (std::any_of(row, row + image->w, [&](Uint32 p) { return p != first; })) return std::nullopt;
  }
  SDL_Color c;
  SDL_GetRGBA(first, image->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// An ARGB8888 image of one colour.
SDL_Surface* Filled(int width, int height, SDL_Color c) {
  SDL_Surface* image =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (image) SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, c.r, c.g, c.b, c.a));
  return image;
}

// A copy of source at a size, smoothly scaled; null when it cannot be made.
SDL_Surface* Scaled(SDL_Surface* source, int width, int height) {
  SDL_Surface* scaled =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // The target is freed on a failed stretch; if it could not be created at all, the null falls
  // through to the return below.
  if (scaled && SDL_SoftStretchLinear(source, nullptr, scaled, nullptr) != 0) {
    SDL_FreeSurface(scaled);
    return nullptr;
  }
  return scaled;
}

}  // namespace

SpriteImages::SpriteImages(size_t sourceBytes, size_t scaledBytes)
    : _sources(sourceBytes), _scaled(scaledBytes) {}

const SpriteImages::Kind& SpriteImages::KindOf(const std::string& name) {
  if (auto it = _kinds.find(name); it != _kinds.end()) return it->second;
  // An unnamed sprite is a plain shape on purpose: nothing to load or report.
  SDL_Surface* image = name.empty() ? nullptr : LoadArgb(name);
  Kind kind;
  kind.found = image != nullptr;
  if (image) {
    kind.plain = OneColour(image);
    kind.width = image->w;
    kind.height = image->h;
  }
  // A real picture passes to _sources, which owns it from here. A plain one is freed, since its
  // colour in Kind is enough to fill any size later.
  if (image && !kind.plain) {
    _sources.Put(name, {image, image->w, image->h});
  } else if (image) {
    SDL_FreeSurface(image);
  }
  // Stored for missing images as well, which keeps the search and its warning to one per name.
  return _kinds[name] = kind;
}

std::optional<SDL_Color> SpriteImages::PlainColor(const std::string& name) {
  return KindOf(name).plain;
}

SDL_Surface* SpriteImages::Source(const std::string& name) {
  const Kind& kind = KindOf(name);
  // Null covers both a missing image and a plain one, so a caller that must tell them apart asks
  // for the plain colour first, as Make does.
  if (!kind.found || kind.plain) return nullptr;
  if (const auto* kept = _sources.Find(name)) return kept->surface;
  SDL_Surface* image = LoadArgb(name);  // dropped from the cache since it was first loaded
  if (!image) return nullptr;
  return _sources.Put(name, {image, image->w, image->h})->surface;
}

SDL_Surface* SpriteImages::AtSize(const std::string& name, int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  const std::string key = SizedKey(name, width, height);
  if (const auto* made = _scaled.Find(key)) return made->surface;
  bool isSource = false;
  SDL_Surface* image = Make(name, width, height, isSource);
  // A loaded picture already belongs to _sources; putting it into _scaled too would give one
  // surface two owners.
  if (!image || isSource) return image;
  return _scaled.Put(key, {image, width, height})->surface;
}

void SpriteImages::SizeAt(const std::string& name, int width, int height, int& outWidth,
                          int& outHeight) {
  // As Make decides: the image as loaded when it has the size to a pixel, else that size.
  const Kind& kind = KindOf(name);
  // Kind remembers the loaded size, so this works even after the pixels were dropped. For a 100 x
  // 50 picture, a request for 101 x 50 answers 100 x 50, and one for 120 x 60 answers 120 x 60.
  const bool own = kind.found && !kind.plain && std::abs(kind.width - width) <= 1 &&
                   std::abs(kind.height - height) <= 1;
  outWidth = own ? kind.width : width;
  outHeight = own ? kind.height : height;
}

SDL_Surface* SpriteImages::TakeAtSize(const std::string& name, int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  // Take removes the entry, so the cache no longer holds a surface that the caller is going to
  // free.
  if (auto made = _scaled.Take(SizedKey(name, width, height))) return made->surface;
  bool isSource = false;
  SDL_Surface* image = Make(name, width, height, isSource);
  // A loaded picture stays with _sources and the caller gets a duplicate; a newly made image has
  // no owner yet and is handed over directly, without being cached.
  return image && isSource ? SDL_DuplicateSurface(image) : image;
}

SDL_Surface* SpriteImages::Make(const std::string& name, int width, int height, bool& isSource) {
  isSource = false;
  if (const auto plain = KindOf(name).plain) return Filled(width, height, *plain);
  SDL_Surface* source = Source(name);
  if (!source) return MakeRoundedRect(width, height, CornerRadius(width, height));
  isSource = std::abs(source->w - width) <= 1 && std::abs(source->h - height) <= 1;
  if (isSource) return source;
  SDL_Surface* scaled = Scaled(source, width, height);
  // If scaling fails, the loaded picture is returned at its own size, and isSource has to be true
  // so that the callers neither cache it again nor give it away.
  isSource = scaled == nullptr;
  return scaled ? scaled : source;
}

}  // namespace eng
