#pragma once
// Input of one frame, as the back end (or a script) reports it. Game code sees queries,
// never window-system events.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Back is the device's back key (the phone's; in the desktop window Escape reports it too).
// The others are keys of the desktop keyboard, Escape among them: a window's Escape press is
// both Back and Escape, a script's `key back` only Back and its `key escape` only Escape.
// BackTab is Tab pressed with Shift held (the window reports it in place of Tab).
enum class Key {
  Back,
  Escape,
  P,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Left,
  Right,
  Up,
  Down,
  Tab,
  BackTab,
  Return,
  Space,
  Backspace,
  Count
};

struct PointerEvent {
  enum class Kind { Down, Up, Move };
  Kind kind;
  Vec3 uiPosition;  // in UI units, origin at the screen centre, y up
};

class InputState {
 public:
  // Queued by the back end or a script between frames; applied at the next frame's start.
  void QueueKeyDown(Key k);
  void QueueKeyUp(Key k);
  // Pressed and released within one frame; a key pressed again before a frame has taken
  // the first press is pressed in the next frame (so are the presses queued after it).
  void QueueKeyPress(Key k);
  void QueuePointer(PointerEvent e);
  void QueueText(std::string utf8);
  // A key press or release is queued and not yet applied by a frame.
  bool AnyKeyQueued() const;

  void BeginFrame();
  void EndFrame();

  bool KeyDown(Key k) const { return _down[Index(k)]; }
  bool KeyUp(Key k) const { return _up[Index(k)]; }
  bool KeyHeld(Key k) const { return _held[Index(k)]; }
  const std::vector<PointerEvent>& Pointer() const { return _pointer; }
  const std::string& Text() const { return _text; }

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  void QueueLaterPresses();
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  std::array<bool, kKeys> _down{}, _up{}, _held{};
  std::array<bool, kKeys> _queuedDown{}, _queuedUp{};
  std::vector<Key> _laterPresses;  // presses for the frames after the next, in order
  std::vector<PointerEvent> _queuedPointer, _pointer;
  std::string _queuedText, _text;
};

class Input {
 public:
  static bool GetKeyDown(Key k);  // pressed in this frame
  static bool GetKeyUp(Key k);    // released in this frame
  static bool GetKey(Key k);      // held
};

}  // namespace eng
