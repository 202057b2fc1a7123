#include "engine/backend/sdl/SdlWindowRenderer.h"

#include <SDL_image.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

SdlWindowRenderer::SdlWindowRenderer(std::shared_ptr<SdlWindow> window)
    : _window(std::move(window)), _fonts(std::make_shared<FontStack>()), _canvas(_fonts) {
  if (_fonts->Usable()) TextMeasurer::Install(_fonts.get());
}

SdlWindowRenderer::~SdlWindowRenderer() {
  if (&TextMeasurer::Current() == _fonts.get()) TextMeasurer::Install(nullptr);
}

SDL_Surface* SdlWindowRenderer::Draw(std::string* error) {
  SDL_Surface* image = _window->Image();
  std::string why = image ? "" : std::string("the window has no image: ") + SDL_GetError();
  if (image && DrawOn(image, &why)) {
    _failureLogged = false;
    return image;
  }
  if (!_failureLogged) Log::Error("The window cannot be drawn: {}", why);
  _failureLogged = true;
  if (error) *error = why;
  return nullptr;
}

bool SdlWindowRenderer::DrawOn(SDL_Surface* image, std::string* error) {
  const LetterBox view = LetterBox::Fit(image->w, image->h);
  if (image->format->BytesPerPixel == 4) return _canvas.Draw(image, _list, view, error);
  // A display of fewer colours: drawn on a frame of 32 bits a pixel, then converted.
  if (!_frame || _frame->w != image->w || _frame->h != image->h) {
    _frame.reset(
        SDL_CreateRGBSurfaceWithFormat(0, image->w, image->h, 32, SDL_PIXELFORMAT_ARGB8888));
  }
  if (!_frame || !_canvas.Draw(_frame.get(), _list, view, error)) return false;
  SDL_SetSurfaceBlendMode(_frame.get(), SDL_BLENDMODE_NONE);
  return SDL_BlitSurface(_frame.get(), nullptr, image, nullptr) == 0;
}

void SdlWindowRenderer::Present(const SceneTree& tree) {
  Engine* engine = Engine::CurrentOrNull();
  _list.Build(tree, engine ? &engine->GetAds() : nullptr);
  if (Draw(nullptr)) _window->Show();
  if (engine) _pacer.Wait(_window->RefreshPeriod(), engine->GetApp().vSyncCount);
}

bool SdlWindowRenderer::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
  SDL_Surface* image = Draw(error);
  if (!image) return false;
  const LetterBox view = LetterBox::Fit(image->w, image->h);
  // In the byte order of PNG files, so that saving needs no copy of its own.
  const SurfacePtr shot(
      SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_RGBA32));
  SDL_Rect area{view.x, view.y, view.width, view.height};
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);  // a copy of the pixels, opaque
  const bool saved = shot && SDL_BlitSurface(image, &area, shot.get(), nullptr) == 0 &&
                     IMG_SavePNG(shot.get(), file.c_str()) == 0;
  if (!saved && error) *error = SDL_GetError();
  return saved;
}

}  // namespace eng
