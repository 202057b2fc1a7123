/*
 * Holds the picture twice: a surface the renderer draws into, and a buffer in the byte order the
 * page takes. Image must come before Show, as it creates both and replaces them when the canvas
 * changes size. Show converts and puts up just the asked area, and tells the page once when the
 * first frame is there. The two mapping functions use the canvas's current box, so they need no
 * instance.
 */
#include "engine/backend/web/WebCanvas.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/backend/web/WebPage.h"
#include "engine/core/Log.h"

namespace eng {

SDL_Surface* WebCanvas::Image() {
  int pixelWidth = 0, pixelHeight = 0;
  web::CanvasPixels(pixelWidth, pixelHeight);
  // At least one pixel each way, so a canvas without a size still gets a surface.
  const int w = std::max(pixelWidth, 1), h = std::max(pixelHeight, 1);
  if (!_image || _image->w != w || _image->h != h) {
    _image.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    _rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    _exposed = true;  // a canvas that changed size has lost its picture
  }
  return _image.get();
}

bool WebCanvas::Show(const SDL_Rect* area) {
  SDL_Surface* image = _image.get();
  if (!image) return false;
  SDL_Rect all{0, 0, image->w, image->h};
  SDL_Rect part = all;
  // An area wholly outside the image leaves nothing to draw, which counts as success.
  if (area && !SDL_IntersectRect(area, &all, &part)) return true;
  // ARGB (0xAARRGGBB) to the canvas's R, G, B, A bytes, opaque.
  for (int y = part.y; y < part.y + part.h; ++y) {
    // Surface rows are pitch bytes apart, which may exceed the width; the rows of _rgba are
    // packed.
    const auto* from =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(image->pixels) +
                                               static_cast<size_t>(y) * image->pitch) +
        part.x;
    std::uint32_t* to = _rgba.data() + static_cast<size_t>(y) * image->w + part.x;
    for (int x = 0; x < part.w; ++x) {
      const std::uint32_t p = from[x];
      // 0xff112233 becomes 0xff332211, which little-endian memory holds as 11 22 33 ff.
      to[x] = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
  }
  web::PutPixels(reinterpret_cast<const std::uint8_t*>(_rgba.data()), image->w, image->h, part.x,
                 part.y, part.w, part.h);
  if (!_firstShown) {
    _firstShown = true;
    const double ms = web::NowMs();
    EM_ASM(
        {
          Module['quillmoorFirstFrameMs'] = $0;
          if (Module['quillmoorFirstFrame']) Module['quillmoorFirstFrame']();
        },
        ms);
    Log::Info("First frame drawn {:.0f} ms after the page began loading ({} x {} pixels)", ms,
              image->w, image->h);
  }
  return true;
}

bool WebCanvas::TakeExposed() {
  const bool exposed = _exposed;
  _exposed = false;
  return exposed;
}

Vec3 WebCanvas::PageToUi(double x, double y) {
  const web::CanvasBox box = web::Canvas();
  if (box.cssWidth <= 0 || box.cssHeight <= 0) return {};
  // CSS pixels to canvas pixels: with left 10, a CSS width of 360 and 720 pixels, x = 190 gives
  // 180 * 720 / 360 = 360.
  const double px = (x - box.left) * box.pixelWidth / box.cssWidth;
  const double py = (y - box.top) * box.pixelHeight / box.cssHeight;
  return LetterBox::Fit(box.pixelWidth, box.pixelHeight)
      .ToUi(static_cast<float>(px), static_cast<float>(py));
}

std::optional<Vec3> WebCanvas::UiToPage(Vec3 ui) {
  const web::CanvasBox box = web::Canvas();
  if (box.pixelWidth <= 0 || box.pixelHeight <= 0) return std::nullopt;
  const Vec3 px = LetterBox::Fit(box.pixelWidth, box.pixelHeight).ToPixels(ui);
  // The reverse scaling, so the guard above is on the pixel size, the divisor here.
  return Vec3{static_cast<float>(box.left + px.x * box.cssWidth / box.pixelWidth),
              static_cast<float>(box.top + px.y * box.cssHeight / box.pixelHeight), 0};
}

}  // namespace eng
