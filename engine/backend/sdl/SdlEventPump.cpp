#include "engine/backend/sdl/SdlEventPump.h"

#include <optional>

#include "engine/core/Engine.h"

namespace eng {
namespace {

// Escape is handled apart: it is also the device back key.
std::optional<Key> KeyOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_AC_BACK:  // the Android back key
      return Key::Back;
    case SDL_SCANCODE_P:
      return Key::P;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_1:
    case SDL_SCANCODE_KP_1:
      return Key::Alpha1;
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_KP_2:
      return Key::Alpha2;
    case SDL_SCANCODE_3:
    case SDL_SCANCODE_KP_3:
      return Key::Alpha3;
    case SDL_SCANCODE_4:
    case SDL_SCANCODE_KP_4:
      return Key::Alpha4;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    default:
      return std::nullopt;
  }
}

}  // namespace

void SdlEventPump::Pump(Engine& engine) {
  InputState& input = engine.GetInput();
  auto pointer = [&](PointerEvent::Kind kind, Vec3 at) { input.QueuePointer({kind, at}); };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (!engine.GetApp().quitRequested) Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        OnWindow(engine, e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        OnKey(engine, e.key);
        break;
      case SDL_TEXTINPUT:
        input.QueueText(e.text.text);
        break;
      // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID: the finger events
      // below handle them.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          _mouseDown = true;
          pointer(PointerEvent::Kind::Down, _window->WindowToUi(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
            _mouseDown) {
          _mouseDown = false;
          pointer(PointerEvent::Kind::Up, _window->WindowToUi(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID) {
          pointer(PointerEvent::Kind::Move, _window->WindowToUi(e.motion.x, e.motion.y));
        }
        break;
      case SDL_FINGERDOWN:
        if (!_fingerDown) {
          _fingerDown = true;
          _finger = e.tfinger.fingerId;
          pointer(PointerEvent::Kind::Down, _window->TouchToUi(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERUP:
        if (_fingerDown && e.tfinger.fingerId == _finger) {
          _fingerDown = false;
          pointer(PointerEvent::Kind::Up, _window->TouchToUi(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERMOTION:
        if (_fingerDown && e.tfinger.fingerId == _finger) {
          pointer(PointerEvent::Kind::Move, _window->TouchToUi(e.tfinger.x, e.tfinger.y));
        }
        break;
      default:
        break;
    }
  }
}

void SdlEventPump::OnKey(Engine& engine, const SDL_KeyboardEvent& e) {
  const auto queue = [&](Key key) {
    // Held keys repeat; only Backspace acts on repeats (deleting along).
    if (e.repeat && key != Key::Backspace) return;
    if (e.type == SDL_KEYDOWN) {
      engine.GetInput().QueueKeyDown(key);
    } else {
      engine.GetInput().QueueKeyUp(key);
    }
  };
  // On the desktop Escape is the keyboard's key and the device back key at once.
  if (e.keysym.scancode == SDL_SCANCODE_ESCAPE) {
    queue(Key::Escape);
    queue(Key::Back);
    return;
  }
  // Shift+Tab moves the keyboard focus back: it is a key of its own. Shift may be let go
  // before Tab, so a release of Tab releases both.
  if (e.keysym.scancode == SDL_SCANCODE_TAB) {
    const bool shifted = (e.keysym.mod & KMOD_SHIFT) != 0;
    if (e.type == SDL_KEYDOWN) {
      queue(shifted ? Key::BackTab : Key::Tab);
    } else {
      queue(Key::Tab);
      queue(Key::BackTab);
    }
    return;
  }
  if (const auto key = KeyOf(e.keysym.scancode)) queue(*key);
}

void SdlEventPump::OnWindow(Engine& engine, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      engine.SetFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_HIDDEN:  // a hidden or minimised window is not played either
    case SDL_WINDOWEVENT_MINIMIZED:
      engine.SetFocus(false);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      if (!engine.GetApp().quitRequested) Application::Quit();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      _window->MarkExposed();  // the next frame is drawn whole, changed or not
      break;
    default:
      break;
  }
}

}  // namespace eng
