#include "engine/backend/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {
namespace {

// The window's size on a standard-density desktop: half of the UI space's 1080 x 1920 phone
// screen, comfortably inside a 1080p desktop.
constexpr int kBaseWidth = 540, kBaseHeight = 960;
constexpr float kStandardDpi = 96;
constexpr float kMaxDensity = 3;
constexpr float kDesktopShare = 0.9f;  // of the usable desktop height, at most
constexpr int kMinWidth = 180, kMinHeight = 320;
constexpr int kAssumedRefreshRate = 60;  // when the display does not tell

// The default window size: the base size scaled by the display's density, then shrunk to fit
// the usable desktop.
void DefaultSize(int& w, int& h) {
  float density = 1;
  float hdpi = 0;
  if (SDL_GetDisplayDPI(0, nullptr, &hdpi, nullptr) == 0 && hdpi > kStandardDpi) {
    density = std::min(hdpi / kStandardDpi, kMaxDensity);
  }
  float scale = density;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    scale = std::min(scale, usable.h * kDesktopShare / kBaseHeight);
  }
  w = std::max(kMinWidth, static_cast<int>(std::lround(kBaseWidth * scale)));
  h = std::max(kMinHeight, static_cast<int>(std::lround(kBaseHeight * scale)));
}

// Whether SDL's video driver shows a window's image in memory itself (the image is then drawn
// without any graphics driver loaded); elsewhere SDL decides how to show it.
bool ShowsImagesItself(const std::string& driver) {
  return driver == "x11" || driver == "windows" || driver == "cocoa";
}

}  // namespace

std::shared_ptr<SdlWindow> SdlWindow::Open(const std::string& title, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  std::shared_ptr<SdlWindow> w(new SdlWindow());  // from here on its destructor cleans up
  // Without a display SDL falls back to drivers that show nothing; only take those on request.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    *error = "no display found (SDL could only start its '" + driver + "' video driver)";
    return nullptr;
  }
  // By default SDL would show the image through an OpenGL texture, loading a GL driver
  // (tens of megabytes) for a plain copy.
  if (ShowsImagesItself(driver)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // turned images drawn smooth
  int width = 0, height = 0;
  DefaultSize(width, height);
  w->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->_window) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->_window, kMinWidth, kMinHeight);
  SDL_Surface* image = SDL_GetWindowSurface(w->_window);
  if (!image) {
    *error = std::string("the window has no image to draw on: ") + SDL_GetError();
    return nullptr;
  }
  Log::Info("Window {} x {}, drawn in software at {} x {} pixels", width, height, image->w,
            image->h);
  SDL_StartTextInput();
  return w;
}

SdlWindow::~SdlWindow() {
  if (_window) {
    SDL_StopTextInput();
    SDL_DestroyWindow(_window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

SDL_Surface* SdlWindow::Image() {
  return SDL_GetWindowSurface(_window);
}

bool SdlWindow::Show(const SDL_Rect* area) {
  if (area) return SDL_UpdateWindowSurfaceRects(_window, area, 1) == 0;
  return SDL_UpdateWindowSurface(_window) == 0;
}

void SdlWindow::PixelSize(int& w, int& h) {
  if (const SDL_Surface* image = Image()) {
    w = image->w;
    h = image->h;
  } else {
    SDL_GetWindowSizeInPixels(_window, &w, &h);
  }
}

LetterBox SdlWindow::View() {
  int w = 0, h = 0;
  PixelSize(w, h);
  return LetterBox::Fit(w, h);
}

Vec3 SdlWindow::WindowToUi(float x, float y) {
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(_window, &ww, &wh);
  PixelSize(pw, ph);
  return View().ToUi(x * pw / std::max(ww, 1), y * ph / std::max(wh, 1));
}

Vec3 SdlWindow::TouchToUi(float x, float y) {
  int pw = 1, ph = 1;
  PixelSize(pw, ph);
  return View().ToUi(x * pw, y * ph);
}

double SdlWindow::RefreshPeriod() const {
  SDL_DisplayMode mode;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(_window));
  if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return 1.0 / mode.refresh_rate;
  }
  return 1.0 / kAssumedRefreshRate;
}

}  // namespace eng
