#pragma once
// What a window renderer draws on and shows its frames with: an image in memory at the
// screen's size in pixels, shown whole or in part. The desktop's window (SdlWindow) is one;
// a web page's canvas (engine/backend/web/WebCanvas) another.
#include <SDL.h>

namespace eng {

class PixelScreen {
 public:
  virtual ~PixelScreen() = default;
  // The image to draw on, at the screen's size in pixels; a resize replaces it, so ask again
  // each frame. Null when it cannot be made.
  virtual SDL_Surface* Image() = 0;
  // Shows what was drawn on Image() (within area alone, when given); false when it cannot.
  virtual bool Show(const SDL_Rect* area = nullptr) = 0;
  // Whether the picture on screen was lost or changed since the last call (exposed, resized,
  // shown again): the next frame is then drawn and shown whole.
  virtual bool TakeExposed() = 0;
  // Seconds between two refreshes of the display, for frames paced to it; 0 where the host
  // paces the frames itself (a page's animation frames), and nothing is to wait.
  virtual double RefreshPeriod() const = 0;
};

}  // namespace eng
