#include "engine/backend/sdl/SdlWindowRenderer.h"

#include <SDL_image.h>

#include "engine/core/Engine.h"

namespace eng {

SdlWindowRenderer::SdlWindowRenderer(std::shared_ptr<SdlWindow> window)
    : _window(std::move(window)),
      _fonts(std::make_shared<FontStack>()),
      _canvas(_window->Renderer(), _fonts) {
  if (_fonts->Usable()) TextMeasurer::Install(_fonts.get());
}

SdlWindowRenderer::~SdlWindowRenderer() {
  if (&TextMeasurer::Current() == _fonts.get()) TextMeasurer::Install(nullptr);
}

void SdlWindowRenderer::Present(const SceneTree& tree) {
  Engine* engine = Engine::CurrentOrNull();
  if (engine) _window->ApplyVSync(engine->GetApp().vSyncCount);
  _list.Build(tree, engine ? &engine->GetAds() : nullptr);
  _canvas.Draw(_list, _window->View());
  SDL_RenderPresent(_window->Renderer());
}

bool SdlWindowRenderer::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
  const LetterBox view = _window->View();
  _canvas.Draw(_list, view);
  SDL_Surface* shot =
      SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_ARGB8888);
  const SDL_Rect area{view.x, view.y, view.width, view.height};
  bool saved = shot &&
               SDL_RenderReadPixels(_window->Renderer(), &area, SDL_PIXELFORMAT_ARGB8888,
                                    shot->pixels, shot->pitch) == 0 &&
               IMG_SavePNG(shot, file.c_str()) == 0;
  if (!saved && error) *error = SDL_GetError();
  if (shot) SDL_FreeSurface(shot);
  return saved;
}

}  // namespace eng
