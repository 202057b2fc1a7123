#pragma once
// Draws on an image in memory (720 x 1280 unless asked otherwise) with SDL's software
// blitters: no display, no video subsystem.
// Made on first use, so a headless run that never takes a screenshot never starts it.
#include <SDL.h>

#include <memory>

#include "engine/backend/sdl/SurfaceCanvas.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class SdlOffscreenRenderer final : public RenderBackend {
 public:
  // drawEveryFrame false: Present only notes the tree, and a screenshot draws it as it is.
  // The image is width x height pixels (at least 1 x 1), the UI space letter-boxed in it.
  SdlOffscreenRenderer(bool drawEveryFrame, int width, int height);
  ~SdlOffscreenRenderer() override;

  const char* Name() const override { return "offscreen"; }
  bool CanRender() const override { return true; }
  void Present(const SceneTree& tree) override;
  bool SaveScreenshot(const std::filesystem::path& file, std::string* error) override;

 private:
  // Makes the image and the canvas; false with the reason in _failure.
  bool Ready();
  void Draw(const SceneTree& tree);

  bool _drawEveryFrame;
  int _width, _height;
  const SceneTree* _tree = nullptr;  // the tree presented last (it outlives the renderer)
  bool _drawn = false;
  SDL_Surface* _surface = nullptr;
  std::unique_ptr<SurfaceCanvas> _canvas;
  DrawList _list;
  std::string _failure;
};

}  // namespace eng
