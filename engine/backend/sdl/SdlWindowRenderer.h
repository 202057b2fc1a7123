#pragma once
// Draws each frame into the window, letter-boxed, on the window's image in memory with the
// same software canvas as the offscreen frame, at the window's size in pixels; measures the
// game's text with the fonts it draws with while it exists.
//
// A frame is drawn and shown only where it differs from the one on screen: a frame whose draw
// list draws what the last one shown drew is neither drawn nor shown, and one that changes a
// small part of the screen (a breathing hero, a tween) is drawn and shown within the
// rectangle of its changes. A frame after the window was exposed, shown again or resized, and
// one that changes much of the screen, is drawn and shown whole.
#include <memory>
#include <string>

#include "engine/backend/sdl/DisplayPacer.h"
#include "engine/backend/sdl/PixelScreen.h"
#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/backend/sdl/SurfaceCanvas.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class SdlWindowRenderer final : public RenderBackend {
 public:
  explicit SdlWindowRenderer(std::shared_ptr<PixelScreen> window);
  ~SdlWindowRenderer() override;

  const char* Name() const override { return "window"; }
  bool CanRender() const override { return true; }
  // Draws and shows what changed in the frame; with vertical sync asked for, returns at the
  // display's pace.
  void Present(const SceneTree& tree) override;
  // Draws the last frame again and saves the view's pixels.
  bool SaveScreenshot(const std::filesystem::path& file, std::string* error) override;

  // Frames shown whole, shown in part, and not drawn at all for want of a change.
  struct Counts {
    long long whole = 0, part = 0, unchanged = 0;
  };
  const Counts& Shown() const { return _counts; }

 private:
  // Above this share of the view, a frame's changes are drawn as a whole frame.
  static constexpr float kMostOfTheView = 0.6f;

  // Draws the last built list on the window's image (within area, when given); the image,
  // or null (logged once).
  SDL_Surface* Draw(std::string* error, const SDL_Rect* area = nullptr);
  bool DrawOn(SDL_Surface* image, std::string* error, const SDL_Rect* area);
  // Shows the last built list: nothing, the part that changed, or the whole frame.
  void ShowChanges();

  std::shared_ptr<PixelScreen> _window;
  std::shared_ptr<FontStack> _fonts;
  SurfaceCanvas _canvas;
  DrawList _list;      // the frame being shown
  DrawList _previous;  // the one before: on screen when nothing changed
  DisplayPacer _pacer;
  SurfacePtr _frame;  // drawn on for a window image of other than 32 bits a pixel
  bool _failureLogged = false;
  // What is on screen: the image it was drawn on, at what size (nothing until then).
  SDL_Surface* _shownImage = nullptr;
  int _shownWidth = 0, _shownHeight = 0;
  Counts _counts;
};

}  // namespace eng
