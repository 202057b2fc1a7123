#pragma once
// The game's window and its renderer, shared by the window's drawing and its event pump.
// The drawable area may have more pixels than the window has points (high-density screens):
// drawing works in pixels, events arrive in points, and both meet in the letter-box.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/LetterBox.h"

namespace eng {

class SdlWindow {
 public:
  // Opens the window; null with the reason in error when there is no display.
  static std::shared_ptr<SdlWindow> Open(const std::string& title, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* Window() const { return _window; }
  SDL_Renderer* Renderer() const { return _renderer; }
  // Where the UI space is in the drawable area now.
  LetterBox View() const;
  // A point in window coordinates (points) in UI units.
  Vec3 WindowToUi(float x, float y) const;
  // A touch position (0..1 across the window) in UI units.
  Vec3 TouchToUi(float x, float y) const;
  // Follows the game's vertical sync setting (0: off).
  void ApplyVSync(int count);

 private:
  SdlWindow() = default;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  int _vsync = 0;
};

}  // namespace eng
