/*
 * Carries one frame of input to the widgets. Each pointer event is hit-tested against a freshly
 * built draw list, then selects, presses, releases or drags off a button; `_pressed` links a press
 * to its later moves and release, also across frames. Typed text follows once the pointer events
 * are done.
 */
#include "engine/render/PointerDispatcher.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

Button* ButtonOf(SceneObject* obj) {
  return obj ? obj->GetComponent<Button>() : nullptr;
}

// The first selected input that is shown, or null.
TextInput* SelectedInput(SceneTree& tree) {
  TextInput* found = nullptr;
  tree.ForEach([&](SceneObject& obj) {
    auto* input = obj.GetComponent<TextInput>();
    if (!found && input && input->_selected && obj.ActiveInHierarchy()) found = input;
  });
  return found;
}

// The text without its last character.
std::string WithoutLast(const std::string& text) {
  // Guards the empty text, where count - 1 would wrap round to the largest size_t.
  const size_t count = utf8::Count(text);
  return count == 0 ? text : text.substr(0, utf8::PrefixBytes(text, count - 1));
}

}  // namespace

void PointerDispatcher::Dispatch(SceneTree& tree, const InputState& input,
                                 const LocalAdNetwork* ads) {
  if (!input.Pointer().empty()) {
    DrawList list;
    for (const PointerEvent& e : input.Pointer()) {
      // Handlers of an earlier event may have changed the scene: hit-test what it is now.
      list.Build(tree, ads);
      SceneObject* target = list.HitTest(e.uiPosition);
      switch (e.kind) {
        case PointerEvent::Kind::Down:
          Select(tree, target);
          Press(target);
          break;
        case PointerEvent::Kind::Up:
          Release(target);
          break;
        case PointerEvent::Kind::Move:
          // `_pressed` is kept while the pointer is elsewhere, so sliding back onto the button
          // shows it pressed again.
          if (Button* held = ButtonOf(_pressed.Get())) held->SetPressed(target == _pressed.Get());
          break;
      }
    }
  }
  // Comes after the pointer events, so text typed in the same frame as a tap goes to the input
  // just selected.
  Type(tree, input);
}

void PointerDispatcher::Press(SceneObject* target) {
  _pressed = nullptr;
  if (!ButtonOf(target)) return;
  _pressed = target;
  Button::DeliverPress(target);
}

void PointerDispatcher::Release(SceneObject* target) {
  SceneObject* pressed = _pressed.Get();
  // Cleared before the click is delivered: its handler already finds no button held.
  _pressed = nullptr;
  if (!pressed) return;
  if (pressed == target && pressed->ActiveInHierarchy()) {
    Button::DeliverClick(pressed);
  } else if (Button* button = ButtonOf(pressed)) {
    button->SetPressed(false);
  }
}

void PointerDispatcher::Select(SceneTree& tree, SceneObject* target) {
  TextInput* chosen = target ? target->GetComponent<TextInput>() : nullptr;
  tree.ForEach([&](SceneObject& obj) {
    auto* input = obj.GetComponent<TextInput>();
    // The chosen input is left out, so tapping the one being edited does not end its editing
    // first.
    if (input && input != chosen && input->_selected) input->Select(false);
  });
  if (chosen) chosen->Select(true);
}

void PointerDispatcher::Type(SceneTree& tree, const InputState& input) {
  const bool typed =
      !input.Text().empty() || input.KeyDown(Key::Backspace) || input.KeyDown(Key::Return);
  TextInput* editing = typed ? SelectedInput(tree) : nullptr;
  if (!editing) return;
  // The order matters within a frame: with "ab", text "c" and Backspace together leave "ab", and
  // Return deselects only after both are applied.
  if (!input.Text().empty()) editing->SetValue(editing->Value() + input.Text());
  if (input.KeyDown(Key::Backspace)) editing->SetValue(WithoutLast(editing->Value()));
  if (input.KeyDown(Key::Return)) editing->Select(false);
}

}  // namespace eng
