#include "engine/backend/web/WebPump.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/backend/web/SavedDataSync.h"
#include "engine/backend/web/WebPage.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

constexpr const char* kCanvas = "#game";
constexpr double kLongestFrame = 0.1;

WebPump* g_pump = nullptr;  // the one pump of the page, for the browser's event handlers
// Frames in which the keyboard stays up although no input is selected yet: the touch that
// brought it up selects its input in the next frame.
int g_keyboardGrace = 0;

std::optional<Key> KeyOf(std::string_view code) {
  static constexpr std::pair<std::string_view, Key> kKeys[] = {
      {"KeyP", Key::P},
      {"ArrowLeft", Key::Left},
      {"ArrowRight", Key::Right},
      {"ArrowUp", Key::Up},
      {"ArrowDown", Key::Down},
      {"Space", Key::Space},
      {"Digit1", Key::Alpha1},
      {"Numpad1", Key::Alpha1},
      {"Digit2", Key::Alpha2},
      {"Numpad2", Key::Alpha2},
      {"Digit3", Key::Alpha3},
      {"Numpad3", Key::Alpha3},
      {"Digit4", Key::Alpha4},
      {"Numpad4", Key::Alpha4},
      {"Enter", Key::Return},
      {"NumpadEnter", Key::Return},
      {"Backspace", Key::Backspace},
  };
  for (const auto& [name, key] : kKeys) {
    if (code == name) return key;
  }
  return std::nullopt;
}

// Whether a text input of the game is selected (and shown).
bool AnyInputSelected(const SceneTree& tree) {
  bool selected = false;
  tree.ForEach([&](SceneObject& obj) {
    if (selected) return;
    const auto* input = obj.GetComponent<TextInput>();
    selected = input && input->_selected && obj.ActiveInHierarchy();
  });
  return selected;
}

// A finger lifted over a text input brings up the phone's keyboard: only from within the
// touch's own handler does a phone show it.
void KeyboardForTouch(double pageX, double pageY) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  SceneObject* hit = HitTest(engine->Tree(), WebCanvas::PageToUi(pageX, pageY));
  if (const auto* input = hit ? hit->GetComponent<TextInput>() : nullptr) {
    web::StartTyping(input->_isPassword);
    g_keyboardGrace = 2;
  }
}

void Typed(const char* utf8) {
  if (Engine* engine = Engine::CurrentOrNull()) engine->GetInput().QueueText(utf8);
}

void Erased(int) {
  if (Engine* engine = Engine::CurrentOrNull()) engine->GetInput().QueueKeyPress(Key::Backspace);
}

void TypingDone() {
  if (Engine* engine = Engine::CurrentOrNull()) engine->GetInput().QueueKeyPress(Key::Return);
  web::StopTyping();
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  if (!g_pump) return EM_FALSE;
  g_pump->Gesture();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    // Kinds: 0 down, 1 up, 2 move, 3 cancelled, each with the finger's id in the high bits.
    const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART    ? 0
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE   ? 2
                     : type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? 3
                                                            : 1;
    g_pump->Pointer(kind | static_cast<int>((t.identifier + 1) << 2), t.clientX, t.clientY);
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) KeyboardForTouch(t.clientX, t.clientY);
  }
  return EM_TRUE;  // no mouse events made up from the touch, no scrolling or zooming
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (!g_pump || e->button != 0) return EM_FALSE;
  if (type != EMSCRIPTEN_EVENT_MOUSEMOVE) g_pump->Gesture();
  const int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? 0
                   : type == EMSCRIPTEN_EVENT_MOUSEUP ? 1
                                                      : 2;
  g_pump->Pointer(kind, e->clientX, e->clientY);
  return type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  Engine* engine = Engine::CurrentOrNull();
  if (!g_pump || !engine) return EM_FALSE;
  if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // the browser's own shortcuts
  InputState& input = engine->GetInput();
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (down) g_pump->Gesture();
  const auto queue = [&](Key key) {
    // Held keys repeat; only Backspace acts on repeats (deleting along).
    if (e->repeat && key != Key::Backspace) return;
    if (down) {
      input.QueueKeyDown(key);
    } else {
      input.QueueKeyUp(key);
    }
  };
  const std::string_view code = e->code;
  // While the page's text field has the keys (a phone's keyboard, or a keyboard after a
  // touch on a text input), it hands on the typing; Escape stays the back key, and Tab
  // still moves the game's keyboard focus (out of the input).
  if (web::Typing() && code != "Escape" && code != "Tab") return EM_FALSE;
  bool handled = false;
  if (code == "Escape") {
    queue(Key::Escape);
    queue(Key::Back);
    handled = true;
  } else if (code == "Tab") {
    // Shift+Tab moves the keyboard focus back: a key of its own, as in the desktop window.
    // Shift may be let go before Tab, so a release of Tab releases both.
    if (down) {
      queue(e->shiftKey ? Key::BackTab : Key::Tab);
    } else {
      queue(Key::Tab);
      queue(Key::BackTab);
    }
    handled = true;  // the focus moves in the game, not among the page's elements
  } else if (const auto key = KeyOf(code)) {
    queue(*key);
    handled = true;
  }
  // A key that makes one character types it (a text input takes it when one is selected).
  const std::string_view typed = e->key;
  if (down && !typed.empty() && static_cast<unsigned char>(typed[0]) >= 0x20 &&
      utf8::InvalidAt(typed) == std::string_view::npos &&
      utf8::DecodeAt(typed, 0).length == typed.size()) {
    input.QueueText(std::string(typed));
    handled = true;
  }
  return handled ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (g_pump) g_pump->Hidden(e->hidden != 0);
  return EM_FALSE;
}

void OnPageHidden() {
  if (g_pump) g_pump->Hidden(true);
}

}  // namespace

WebPump::WebPump(std::shared_ptr<WebCanvas> canvas) : _canvas(std::move(canvas)) {
  g_pump = this;
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
  // Released or moved anywhere in the page: a press that leaves the canvas still ends.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  web::OnPageHide(&OnPageHidden);
  web::OnTyping(&Typed, &Erased, &TypingDone);
}

WebPump::~WebPump() {
  emscripten_html5_remove_all_event_listeners();
  if (g_pump == this) g_pump = nullptr;
}

void WebPump::Pump(Engine& engine) {
  SavedDataSync::Instance().Poll(engine.GetStore(), web::NowMs());
  // The keyboard goes away with the editing (Return, a touch elsewhere, a closed panel).
  if (g_keyboardGrace > 0) {
    --g_keyboardGrace;
  } else if (web::Typing() && !AnyInputSelected(engine.Tree())) {
    web::StopTyping();
  }
}

std::optional<double> WebPump::PacedFrameLength() {
  const double now = web::NowMs();
  if (_lastFrameMs >= 0) _frameLength = std::clamp((now - _lastFrameMs) / 1000, 0.0, kLongestFrame);
  _lastFrameMs = now;
  return _frameLength;
}

void WebPump::Pointer(int kind, double pageX, double pageY) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  const Vec3 at = _canvas->PageToUi(pageX, pageY);
  auto queue = [&](PointerEvent::Kind k) { engine->GetInput().QueuePointer({k, at}); };
  const long finger = kind >> 2;
  switch (kind & 3) {
    case 0:
      if (finger == 0) {
        if (_fingerDown) return;  // a touch is the pointer while it lasts
        _mouseDown = true;
      } else {
        if (_fingerDown || _mouseDown) return;
        _fingerDown = true;
        _finger = finger;
      }
      queue(PointerEvent::Kind::Down);
      break;
    case 1:
    case 3:
      if (finger == 0 ? !_mouseDown : !_fingerDown || finger != _finger) return;
      (finger == 0 ? _mouseDown : _fingerDown) = false;
      if ((kind & 3) == 3) {
        // A touch the browser or the system took over (an edge swipe, a prompt) is let go
        // where nothing is: the pressed control comes up without being clicked.
        engine->GetInput().QueuePointer({PointerEvent::Kind::Up, Vec3{1e6f, 1e6f, 0}});
      } else {
        queue(PointerEvent::Kind::Up);
      }
      break;
    default:
      if (finger == 0 ? !_mouseDown : !_fingerDown || finger != _finger) return;
      queue(PointerEvent::Kind::Move);
      break;
  }
}

void WebPump::Gesture() {
  if (!_soundStarted) _soundStarted = web::ResumeSound();
}

void WebPump::Hidden(bool hidden) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  engine->SetFocus(!hidden);
  if (hidden) SavedDataSync::Instance().Flush(engine->GetStore());
}

}  // namespace eng
