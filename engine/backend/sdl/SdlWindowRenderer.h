#pragma once
// Draws each frame into the window, letter-boxed, on the window's image in memory with the
// same software canvas as the offscreen frame, at the window's size in pixels; measures the
// game's text with the fonts it draws with while it exists.
#include <memory>
#include <string>

#include "engine/backend/sdl/DisplayPacer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/backend/sdl/SurfaceCanvas.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class SdlWindowRenderer final : public RenderBackend {
 public:
  explicit SdlWindowRenderer(std::shared_ptr<SdlWindow> window);
  ~SdlWindowRenderer() override;

  const char* Name() const override { return "window"; }
  bool CanRender() const override { return true; }
  // Draws and shows the frame; with vertical sync asked for, returns at the display's pace.
  void Present(const SceneTree& tree) override;
  // Draws the last frame again and saves the view's pixels.
  bool SaveScreenshot(const std::filesystem::path& file, std::string* error) override;

 private:
  // Draws the last built list on the window's image; the image, or null (logged once).
  SDL_Surface* Draw(std::string* error);
  bool DrawOn(SDL_Surface* image, std::string* error);

  std::shared_ptr<SdlWindow> _window;
  std::shared_ptr<FontStack> _fonts;
  SurfaceCanvas _canvas;
  DrawList _list;
  DisplayPacer _pacer;
  SurfacePtr _frame;  // drawn on for a window image of other than 32 bits a pixel
  bool _failureLogged = false;
};

}  // namespace eng
