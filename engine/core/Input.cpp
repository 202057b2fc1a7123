#include "engine/core/Input.h"

#include "engine/core/Engine.h"

namespace eng {

void InputState::QueueKeyDown(Key k) { _queuedDown[Index(k)] = true; }
void InputState::QueueKeyUp(Key k) { _queuedUp[Index(k)] = true; }
void InputState::QueueKeyPress(Key k) {
  // A frame sees at most one press of a key: a second one waits for the next frame.
  if (_queuedDown[Index(k)] || !_laterPresses.empty()) {
    _laterPresses.push_back(k);
    return;
  }
  QueueKeyDown(k);
  QueueKeyUp(k);
}
void InputState::QueuePointer(PointerEvent e) { _queuedPointer.push_back(e); }
void InputState::QueueText(std::string utf8) { _queuedText += utf8; }
bool InputState::AnyKeyQueued() const {
  for (size_t i = 0; i < kKeys; ++i) {
    if (_queuedDown[i] || _queuedUp[i]) return true;
  }
  return !_laterPresses.empty();
}

void InputState::BeginFrame() {
  for (size_t i = 0; i < kKeys; ++i) {
    _down[i] = _queuedDown[i];
    _up[i] = _queuedUp[i];
    if (_down[i]) _held[i] = true;
    if (_up[i]) _held[i] = false;
  }
  _queuedDown = {};
  _queuedUp = {};
  QueueLaterPresses();
  _pointer = std::move(_queuedPointer);
  _queuedPointer.clear();
  _text = std::move(_queuedText);
  _queuedText.clear();
}

// The waiting presses, in their order, up to the first key pressed twice among them.
void InputState::QueueLaterPresses() {
  std::vector<Key> waiting = std::move(_laterPresses);
  _laterPresses.clear();
  for (Key k : waiting) QueueKeyPress(k);
}

void InputState::EndFrame() {
  _down = {};
  _up = {};
  _pointer.clear();
  _text.clear();
}

bool Input::GetKeyDown(Key k) { return Engine::Current().GetInput().KeyDown(k); }
bool Input::GetKeyUp(Key k) { return Engine::Current().GetInput().KeyUp(k); }
bool Input::GetKey(Key k) { return Engine::Current().GetInput().KeyHeld(k); }

}  // namespace eng
