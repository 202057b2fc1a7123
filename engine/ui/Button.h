#pragma once
// A button: a pressable rectangle. Input delivers a press ("OnPress") and then a click
// ("OnClick") to the button's object as named messages, so every behaviour on the object
// that answers to them reacts; the button itself runs its own wired actions on them.
// Actions are (target object, message, argument) triples, so they survive copies of a
// template (references into the copy follow the copy).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Message.h"
#include "engine/core/ObjRef.h"

namespace eng {

class Button : public Behaviour {
 public:
  struct Action {
    ObjRef target;
    std::string message;
    MessageArg arg;
  };

  Button();

  // A disabled button ignores input and draws greyed.
  bool _isEnabled = true;
  std::vector<Action> _onClick;
  std::vector<Action> _onPress;
  // Drawn tint while pressed (the sprite's colour times this).
  Color _pressedTint{0.8f, 0.8f, 0.8f, 1};

  void Awake() override;  // makes sure the object has a rectangle
  // Adds a click action: send message (with arg) to target.
  Button& OnClick(SceneObject* target, std::string message, MessageArg arg = {});
  Button& OnPress(SceneObject* target, std::string message, MessageArg arg = {});
  // Runs the click actions directly (what "invoking the button's click" means).
  void Click();
  // Whether input reaches the button: `_isEnabled` and the behaviour itself enabled.
  bool IsInteractive() const { return _isEnabled && Enabled(); }
  bool IsPressed() const { return _pressed; }
  void SetPressed(bool pressed) { _pressed = pressed; }

  // Delivers what a finger or a mouse does to obj: press, then click, as named messages to
  // every behaviour of obj. Ignored (false) when obj's button is not interactive; also false
  // when nothing on obj answers.
  static bool DeliverPress(SceneObject* obj);
  static bool DeliverClick(SceneObject* obj);

 private:
  void HandlePress();
  void HandleClick();
  static void Run(const std::vector<Action>& actions);
  bool _pressed = false;
};

}  // namespace eng
