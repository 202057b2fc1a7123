#include "engine/backend/Backends.h"

#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/backend/sdl/SdlOffscreenRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/SdlWindowRenderer.h"
#include "engine/core/Log.h"

namespace eng {

std::optional<WindowBackend> MakeWindow(const std::string& title) {
  std::string error;
  auto window = SdlWindow::Open(title, &error);
  if (!window) {
    Log::Error("No window can be opened ({}): is there a display? (--headless runs without one)",
               error);
    return std::nullopt;
  }
  WindowBackend backend;
  backend.renderer = std::make_unique<SdlWindowRenderer>(window);
  backend.pump = std::make_unique<SdlEventPump>(window);
  return backend;
}

std::unique_ptr<RenderBackend> MakeOffscreenRenderer(bool drawEveryFrame, int width, int height) {
  return std::make_unique<SdlOffscreenRenderer>(drawEveryFrame, width, height);
}

std::unique_ptr<AudioBackend> MakeSdlAudio() {
  std::string error;
  if (auto audio = SdlAudio::Open(&error)) return audio;
  Log::Warn("No sound device could be opened ({}): the game runs silent", error);
  return MakeNullAudio();
}

}  // namespace eng
