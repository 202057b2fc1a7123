#pragma once
// The window's events, read once per frame into the engine's input, focus and quit state.
// One pointer at a time: the left mouse button, or the first finger down.
#include <SDL.h>

#include <memory>

#include "engine/backend/Backends.h"
#include "engine/backend/sdl/SdlWindow.h"

namespace eng {

class SdlEventPump final : public WindowPump {
 public:
  explicit SdlEventPump(std::shared_ptr<SdlWindow> window) : _window(std::move(window)) {}
  void Pump(Engine& engine) override;

 private:
  void OnKey(Engine& engine, const SDL_KeyboardEvent& e);
  void OnWindow(Engine& engine, const SDL_WindowEvent& e);

  std::shared_ptr<SdlWindow> _window;
  bool _mouseDown = false;
  bool _fingerDown = false;
  SDL_FingerID _finger = 0;
};

}  // namespace eng
