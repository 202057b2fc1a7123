#include "engine/backend/sdl/SdlOffscreenRenderer.h"

#include <SDL_image.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

SdlOffscreenRenderer::~SdlOffscreenRenderer() {
  _canvas.reset();  // it draws on the surface
  if (_surface) SDL_FreeSurface(_surface);
}

bool SdlOffscreenRenderer::Ready() {
  if (_canvas) return true;
  if (!_failure.empty()) return false;
  _surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(DrawList::kWidth),
                                            static_cast<int>(DrawList::kHeight), 32,
                                            SDL_PIXELFORMAT_ARGB8888);
  if (_surface) {
    auto canvas = std::make_unique<SurfaceCanvas>(_surface, std::make_shared<FontStack>());
    if (canvas->Usable()) _canvas = std::move(canvas);
  }
  if (!_canvas) {
    _failure = std::string("the software renderer cannot start: ") + SDL_GetError();
    Log::Error("Offscreen drawing unavailable: {}", _failure);
  }
  return _canvas != nullptr;
}

void SdlOffscreenRenderer::Draw(const SceneTree& tree) {
  Engine* engine = Engine::CurrentOrNull();
  _list.Build(tree, engine ? &engine->GetAds() : nullptr);
  _canvas->Draw(_list, LetterBox::Fit(_surface->w, _surface->h));
  _drawn = true;
}

void SdlOffscreenRenderer::Present(const SceneTree& tree) {
  _tree = &tree;
  if (_drawEveryFrame && Ready()) Draw(tree);
}

bool SdlOffscreenRenderer::SaveScreenshot(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!Ready()) return fail(_failure);
  if (!_drawEveryFrame && _tree) Draw(*_tree);
  if (!_drawn) return fail("no frame has been drawn yet");
  if (IMG_SavePNG(_surface, file.c_str()) != 0) {
    return fail("cannot write " + file.string() + ": " + IMG_GetError());
  }
  return true;
}

}  // namespace eng
