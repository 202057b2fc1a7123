#pragma once
// The game's window and the image in memory it shows, shared by the window's drawing and its
// event pump. The image may have more pixels than the window has points (high-density
// screens): drawing works in pixels, events arrive in points, and both meet in the
// letter-box.
#include <SDL.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/backend/sdl/PixelScreen.h"
#include "engine/core/Math.h"
#include "engine/render/LetterBox.h"

namespace eng {

class SdlWindow final : public PixelScreen {
 public:
  // Opens the window; null with the reason in error when there is no display.
  static std::shared_ptr<SdlWindow> Open(const std::string& title, std::string* error);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* Window() const { return _window; }
  // The window's image in memory, at its size in pixels; a resize replaces it, so ask again
  // each frame. Null when it cannot be made.
  SDL_Surface* Image() override;
  // Shows what was drawn on Image() (within area alone, when given); false when it cannot.
  bool Show(const SDL_Rect* area = nullptr) override;
  // The window's picture was lost or changed (exposed, resized, shown again): the next frame
  // is to be drawn and shown whole. Set by the event pump, taken by the drawing.
  void MarkExposed() { _exposed = true; }
  bool TakeExposed() override { return std::exchange(_exposed, false); }
  // Where the UI space is in the window's image now.
  LetterBox View();
  // A point in window coordinates (points) in UI units.
  Vec3 WindowToUi(float x, float y);
  // A touch position (0..1 across the window) in UI units.
  Vec3 TouchToUi(float x, float y);
  // Seconds between two refreshes of the display the window is on.
  double RefreshPeriod() const override;

 private:
  SdlWindow() = default;
  // The size of the window's image (its drawable size when there is none).
  void PixelSize(int& w, int& h);

  SDL_Window* _window = nullptr;
  bool _exposed = false;
};

}  // namespace eng
