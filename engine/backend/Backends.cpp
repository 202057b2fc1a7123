// The desktop's back ends (a web page has its own, engine/backend/web/WebBackends.cpp).
#include "engine/backend/Backends.h"

#include <SDL.h>

#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/backend/sdl/SdlOffscreenRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/SdlWindowRenderer.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

class SdlUrlOpener final : public UrlOpener {
 public:
  // SDL_OpenURL returns 0 when it could hand the URL over. The reason is copied out of SDL's own
  // error buffer at once, since a later SDL call may overwrite it; error may be null.
  bool Open(const std::string& url, std::string* error) override {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    if (error) *error = SDL_GetError();
    return false;
  }
};

}  // namespace

std::optional<WindowBackend> MakeWindow(const std::string& title) {
  std::string error;
  auto window = SdlWindow::Open(title, &error);
  if (!window) {
    Log::Error("No window can be opened ({}): is there a display? (--headless runs without one)",
               error);
    return std::nullopt;
  }
  WindowBackend backend;
  // Renderer and pump are built on the same window, so the events read belong to the window that
  // is drawn on.
  backend.renderer = std::make_unique<SdlWindowRenderer>(window);
  backend.pump = std::make_unique<SdlEventPump>(window);
  return backend;
}

std::unique_ptr<RenderBackend> MakeOffscreenRenderer(bool drawEveryFrame, int width, int height) {
  return std::make_unique<SdlOffscreenRenderer>(drawEveryFrame, width, height);
}

DeviceTraits ThisDevice() {
  DeviceTraits device;
  device.platform = "Linux";
  return device;
}

// No wait is made in the loop: it calls frame() again as soon as it returns, so any pacing has to
// happen inside frame().
void RunFrames(const std::function<bool()>& frame) {
  while (frame()) {
  }
}

std::unique_ptr<UrlOpener> MakeDesktopUrlOpener() {
  return std::make_unique<SdlUrlOpener>();
}

std::unique_ptr<AudioBackend> MakeSdlAudio() {
  std::string error;
  if (auto audio = SdlAudio::Open(&error)) return audio;
  Log::Warn("No sound device could be opened ({}): the game runs silent", error);
  return MakeNullAudio();
}

}  // namespace eng
