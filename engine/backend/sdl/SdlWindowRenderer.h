#pragma once
// Draws each frame into the window, letter-boxed, and measures the game's text with the
// fonts it draws with while it exists.
#include <memory>

#include "engine/backend/sdl/SdlCanvas.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class SdlWindowRenderer final : public RenderBackend {
 public:
  explicit SdlWindowRenderer(std::shared_ptr<SdlWindow> window);
  ~SdlWindowRenderer() override;

  const char* Name() const override { return "window"; }
  bool CanRender() const override { return true; }
  void Present(const SceneTree& tree) override;
  // Draws the last frame again and saves the view's pixels.
  bool SaveScreenshot(const std::filesystem::path& file, std::string* error) override;

 private:
  std::shared_ptr<SdlWindow> _window;
  std::shared_ptr<FontStack> _fonts;
  SdlCanvas _canvas;
  DrawList _list;
};

}  // namespace eng
