/*
 * Builds a draw list from the scene tree and has a software canvas draw it on one memory surface,
 * made on first need and kept until destruction. Present either draws at once or keeps just the
 * tree's address, and then SaveScreenshot draws the tree in the state it has at that moment. Draw
 * uses the surface and canvas unchecked, so Ready has to return true first.
 */
#include "engine/backend/sdl/SdlOffscreenRenderer.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

SdlOffscreenRenderer::SdlOffscreenRenderer(bool drawEveryFrame, int width, int height)
    : _drawEveryFrame(drawEveryFrame), _width(std::max(width, 1)), _height(std::max(height, 1)) {}

SdlOffscreenRenderer::~SdlOffscreenRenderer() {
  _canvas.reset();  // it draws on the surface
  if (_surface) SDL_FreeSurface(_surface);
}

bool SdlOffscreenRenderer::Ready() {
  if (_canvas) return true;
  // Creation is tried once: a stored reason makes later calls fail at once, without another
  // attempt or log line.
  if (!_failure.empty()) return false;
  _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!_surface) {
    _failure = std::string("no image to draw on: ") + SDL_GetError();
    Log::Error("Offscreen drawing unavailable: {}", _failure);
    return false;
  }
  _canvas = std::make_unique<SurfaceCanvas>(std::make_shared<FontStack>());
  return true;
}

void SdlOffscreenRenderer::Draw(const SceneTree& tree) {
  Engine* engine = Engine::CurrentOrNull();
  _list.Build(tree, engine ? &engine->GetAds() : nullptr,
              engine ? engine->GetFocus().RingTarget() : nullptr);
  std::string error;
  if (_canvas->Draw(_surface, _list, LetterBox::Fit(_surface->w, _surface->h), &error)) {
    _drawn = true;
  } else if (_failure.empty()) {
    _failure = error;
    Log::Error("Offscreen drawing unavailable: {}", _failure);
  }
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
  // Present has already drawn when every frame is drawn; in the deferred mode this dereferences
  // the kept pointer, so the tree must still exist.
  if (!_drawEveryFrame && _tree) Draw(*_tree);
  if (!_drawn) return fail(_failure.empty() ? "no frame has been drawn yet" : _failure);
  if (IMG_SavePNG(_surface, file.c_str()) != 0) {
    return fail("cannot write " + file.string() + ": " + IMG_GetError());
  }
  return true;
}

}  // namespace eng
