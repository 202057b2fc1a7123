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
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  int width = 0, height = 0;
  DefaultSize(width, height);
  w->_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->_window) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->_window, kMinWidth, kMinHeight);
  w->_renderer = SDL_CreateRenderer(w->_window, -1, SDL_RENDERER_ACCELERATED);
  if (!w->_renderer) w->_renderer = SDL_CreateRenderer(w->_window, -1, SDL_RENDERER_SOFTWARE);
  if (!w->_renderer) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(w->_renderer, &info) == 0) {
    Log::Info("Window {} x {} drawn with SDL's {} renderer", width, height, info.name);
  }
  SDL_StartTextInput();
  return w;
}

SdlWindow::~SdlWindow() {
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) {
    SDL_StopTextInput();
    SDL_DestroyWindow(_window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

LetterBox SdlWindow::View() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  return LetterBox::Fit(w, h);
}

Vec3 SdlWindow::WindowToUi(float x, float y) const {
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(_window, &ww, &wh);
  SDL_GetRendererOutputSize(_renderer, &pw, &ph);
  return View().ToUi(x * pw / std::max(ww, 1), y * ph / std::max(wh, 1));
}

Vec3 SdlWindow::TouchToUi(float x, float y) const {
  int pw = 1, ph = 1;
  SDL_GetRendererOutputSize(_renderer, &pw, &ph);
  return View().ToUi(x * pw, y * ph);
}

void SdlWindow::ApplyVSync(int count) {
  const int wanted = count > 0 ? 1 : 0;
  if (wanted == _vsync) return;
  _vsync = wanted;  // asked once: frames are paced by the clock either way
  if (SDL_RenderSetVSync(_renderer, wanted) != 0) {
    Log::Warn("Vertical sync cannot be turned {}: {}", wanted ? "on" : "off", SDL_GetError());
  }
}

}  // namespace eng
