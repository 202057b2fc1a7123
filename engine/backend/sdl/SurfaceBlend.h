#pragma once
// Pixel work on ARGB8888 surfaces that SDL's own blits do not do right for text and shapes:
// "over" compositing of straight-alpha images onto a transparent surface (SDL's blend would
// darken the edges there), and the rounded rectangle drawn for a missing sprite.
#include <SDL.h>

namespace eng {

// Composites src over dst with its top-left at (x, y), src's alpha scaled by alphaScale.
void BlendOver(SDL_Surface* src, SDL_Surface* dst, int x, int y, float alphaScale);

// A white rounded rectangle with smooth edges, to be tinted; the caller frees it.
SDL_Surface* MakeRoundedRect(int width, int height, float radius);

}  // namespace eng
