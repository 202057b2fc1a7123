#pragma once
// Turns pointer input into what the widgets understand, the same for a mouse, a finger and
// a script's `tap`: a press over a button delivers Button::DeliverPress at pointer-down and
// Button::DeliverClick at pointer-up when the pointer is still over that button (released
// elsewhere, the button just lets go). A press on a text input selects it and a press
// anywhere else ends its editing; typed text goes to the selected input (also one the game
// selected itself): Backspace removes the last character, Return ends the editing. Targets
// are found with the draw list's hit rule.
#include "engine/core/ObjRef.h"

namespace eng {

class InputState;
class LocalAdNetwork;
class SceneTree;

class PointerDispatcher {
 public:
  // Handles this frame's pointer events and typed text.
  void Dispatch(SceneTree& tree, const InputState& input, const LocalAdNetwork* ads);

 private:
  void Press(SceneObject* target);
  void Release(SceneObject* target);
  // Selects the input at target (if any) and ends the editing of every other one.
  void Select(SceneTree& tree, SceneObject* target);
  void Type(SceneTree& tree, const InputState& input);

  ObjRef _pressed;  // the button held down
};

}  // namespace eng
