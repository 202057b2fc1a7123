#pragma once
// Pixel work on 32-bit surfaces that SDL's own blits do not do right for text and shapes, or
// do slowly: "over" compositing of straight-alpha images onto a transparent surface (SDL's
// blend would darken the edges there), tinting, filling with a colour (opaque or see-through)
// and the rounded rectangle drawn for a missing sprite. The loops work byte by byte with one
// formula for every channel, so the compiler turns them into vector code.
#include <SDL.h>

#include <memory>

namespace eng {

// An owned surface, freed with it.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Composites src over dst with its top-left at (x, y), src's alpha scaled by alphaScale.
void BlendOver(SDL_Surface* src, SDL_Surface* dst, int x, int y, float alphaScale);

// Multiplies every channel of an ARGB8888 image by the tint's (0..255 for 0..1).
void Tint(SDL_Surface* image, SDL_Color tint);

// Fills a rectangle (clipped to target's clip rectangle) of a 32-bit surface with a colour
// of straight alpha: copied when opaque, else blended over the pixels there (which are taken
// to be opaque, as every pixel of a drawn frame is).
void FillColor(SDL_Surface* target, const SDL_Rect& rect, SDL_Color color);

// Whether every pixel of an ARGB8888 image is opaque.
bool Opaque(SDL_Surface* image);

// Copies the part src of an opaque ARGB8888 image to (x, y) of a target whose pixels have
// the same layout (ARGB8888 or RGB888), clipped to the target's clip rectangle, with plain
// stores (SDL's copy streams past the processor's cache). False, copying nothing, for a
// target of another layout.
bool CopyOpaque(SDL_Surface* image, const SDL_Rect& src, SDL_Surface* target, int x, int y);

// A white rounded rectangle with smooth edges, to be tinted; the caller frees it.
SDL_Surface* MakeRoundedRect(int width, int height, float radius);

}  // namespace eng
