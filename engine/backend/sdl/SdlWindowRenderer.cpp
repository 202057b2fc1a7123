/*
 * Turns each presented scene tree into a draw list, compares it with the list before, and updates
 * as little of the window's image as the difference allows. Present runs the steps in order: swap
 * the two lists, build the new one, show the changes, then wait for the display's pace. Partial
 * updates rely on the image still holding the frame before, so the image's address and size are
 * remembered, and doubt about them leads to a whole redraw. Screenshots draw the current list
 * again and crop it to the letter-boxed view.
 */
#include "engine/backend/sdl/SdlWindowRenderer.h"

#include <SDL_image.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

SdlWindowRenderer::SdlWindowRenderer(std::shared_ptr<PixelScreen> window)
    : _window(std::move(window)), _fonts(std::make_shared<FontStack>()), _canvas(_fonts) {
  if (_fonts->Usable()) TextMeasurer::Install(_fonts.get());
}

SdlWindowRenderer::~SdlWindowRenderer() {
  // The measurer is installed as a raw pointer into _fonts, so it is withdrawn before the fonts
  // go; one installed by someone else in the meantime is left alone.
  if (&TextMeasurer::Current() == _fonts.get()) TextMeasurer::Install(nullptr);
}

SDL_Surface* SdlWindowRenderer::Draw(std::string* error, const SDL_Rect* area) {
  SDL_Surface* image = _window->Image();
  std::string why = image ? "" : std::string("the window has no image: ") + SDL_GetError();
  if (image && DrawOn(image, &why, area)) {
    // A success re-arms the log, so each unbroken run of failures is reported once.
    _failureLogged = false;
    return image;
  }
  if (!_failureLogged) Log::Error("The window cannot be drawn: {}", why);
  _failureLogged = true;
  if (error) *error = why;
  return nullptr;
}

bool SdlWindowRenderer::DrawOn(SDL_Surface* image, std::string* error, const SDL_Rect* area) {
  const LetterBox view = LetterBox::Fit(image->w, image->h);
  const auto draw = [&](SDL_Surface* on) {
    return area ? _canvas.DrawArea(on, _list, view, *area, error)
                : _canvas.Draw(on, _list, view, error);
  };
  if (image->format->BytesPerPixel == 4) return draw(image);
  // A display of fewer colours: drawn on a frame of 32 bits a pixel, then converted.
  if (!_frame || _frame->w != image->w || _frame->h != image->h) {
    _frame.reset(
        SDL_CreateRGBSurfaceWithFormat(0, image->w, image->h, 32, SDL_PIXELFORMAT_ARGB8888));
  }
  if (!_frame || !draw(_frame.get())) return false;
  // Without this the blit would blend by the frame's alpha instead of copying its pixels.
  SDL_SetSurfaceBlendMode(_frame.get(), SDL_BLENDMODE_NONE);
  SDL_Rect copied = area ? *area : SDL_Rect{0, 0, image->w, image->h};
  return SDL_BlitSurface(_frame.get(), &copied, image, &copied) == 0;
}

void SdlWindowRenderer::Present(const SceneTree& tree) {
  Engine* engine = Engine::CurrentOrNull();
  // Has to come before Build, which then refills the older list while _previous keeps the last
  // frame for the comparison.
  std::swap(_list, _previous);
  _list.Build(tree, engine ? &engine->GetAds() : nullptr,
              engine ? engine->GetFocus().RingTarget() : nullptr);
  ShowChanges();
  const double period = _window->RefreshPeriod();
  if (engine && period > 0) _pacer.Wait(period, engine->GetApp().vSyncCount);
}

void SdlWindowRenderer::ShowChanges() {
  SDL_Surface* image = _window->Image();
  // Taking the flag also clears it, so it is read once, outside the condition below, where a
  // short-circuit could leave it set for a later frame.
  const bool exposed = _window->TakeExposed();
  if (image && !exposed && image == _shownImage && image->w == _shownWidth &&
      image->h == _shownHeight) {
    const LetterBox view = LetterBox::Fit(image->w, image->h);
    SDL_Rect changed = _canvas.Changes(_previous, _list, view);
    const SDL_Rect all{0, 0, image->w, image->h};
    if (!SDL_IntersectRect(&changed, &all, &changed)) {
      ++_counts.unchanged;
      return;
    }
    // In a view of 540 x 960, a change of 270 x 480 gives 0.25 and is drawn in part; 540 x 800
    // gives about 0.83 and falls through to the whole frame. The products are taken in float, so
    // they cannot overflow an int.
    const float share = static_cast<float>(changed.w) * changed.h /
                        (static_cast<float>(view.width) * view.height);
    if (share <= kMostOfTheView) {
      if (Draw(nullptr, &changed)) {
        _window->Show(&changed);
        ++_counts.part;
      } else {
        _shownImage = nullptr;  // drawn whole once it can be
      }
      return;
    }
  }
  // A failure leaves null here, which matches no image, so the next frame is tried whole again.
  _shownImage = Draw(nullptr);
  if (!_shownImage) return;
  _shownWidth = _shownImage->w;
  _shownHeight = _shownImage->h;
  _window->Show();
  ++_counts.whole;
}

bool SdlWindowRenderer::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
  SDL_Surface* image = Draw(error);
  if (!image) return false;
  const LetterBox view = LetterBox::Fit(image->w, image->h);
  // In the byte order of PNG files, so that saving needs no copy of its own.
  const SurfacePtr shot(
      SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_RGBA32));
  // Just the view is copied, which leaves the letter-box bars out of the saved picture.
  SDL_Rect area{view.x, view.y, view.width, view.height};
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);  // a copy of the pixels, opaque
  const bool saved = shot && SDL_BlitSurface(image, &area, shot.get(), nullptr) == 0 &&
                     IMG_SavePNG(shot.get(), file.c_str()) == 0;
  if (!saved && error) *error = SDL_GetError();
  return saved;
}

}  // namespace eng
