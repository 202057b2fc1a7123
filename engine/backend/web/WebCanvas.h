#pragma once
// The page's canvas as the window renderer's screen: the frame is drawn in memory at the
// canvas's size in pixels (which the page sets: letter-boxed to the page in portrait, at the
// screen's density up to the UI space's own 720 x 1280), and only what changed is put on the
// canvas. Pointer positions of the page map to UI units through the same letter-box.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/backend/sdl/PixelScreen.h"
#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/core/Math.h"
#include "engine/render/LetterBox.h"

namespace eng {

class WebCanvas final : public PixelScreen {
 public:
  SDL_Surface* Image() override;
  bool Show(const SDL_Rect* area = nullptr) override;
  bool TakeExposed() override;
  // The page paces the frames (its animation frames): nothing waits here.
  double RefreshPeriod() const override { return 0; }

  // A point of the page (CSS pixels from the viewport's top-left) in UI units.
  static Vec3 PageToUi(double x, double y);
  // A UI position as a point of the page; nullopt while the canvas has no size.
  static std::optional<Vec3> UiToPage(Vec3 ui);

 private:
  SurfacePtr _image;                 // ARGB8888, as the software canvas draws
  std::vector<std::uint32_t> _rgba;  // the same pixels in the canvas's byte order
  bool _exposed = true;
  bool _firstShown = false;
};

}  // namespace eng
