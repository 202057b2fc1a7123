#pragma once
// Turns pointer input into what the widgets understand, the same for a mouse, a finger and
// a script's `tap`: a press over a button delivers Button::DeliverPress at pointer-down and
// Button::DeliverClick at pointer-up when the pointer is still over that button (released
// elsewhere, the button just lets go). A press on a text input selects it, and text typed
// from then on goes there (Backspace removes the last character, Return ends the editing);
// a press anywhere else ends the editing. Targets are found with the draw list's hit rule.
#include "engine/core/ObjRef.h"

namespace eng {

class InputState;
class LocalAdNetwork;
class SceneTree;
class TextInput;

class PointerDispatcher {
 public:
  // Handles this frame's pointer events and typed text.
  void Dispatch(SceneTree& tree, const InputState& input, const LocalAdNetwork* ads);
  // The input that typing goes to, or null.
  TextInput* Editing() const;

 private:
  void Press(SceneObject* target);
  void Release(SceneObject* target);
  void Select(SceneObject* target);
  void Type(const InputState& input);

  ObjRef _pressed;  // the button held down
  ObjRef _editing;  // the selected input
};

}  // namespace eng
