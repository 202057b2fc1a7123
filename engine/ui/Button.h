#pragma once
// A button: a pressable rectangle. Input delivers a press ("OnPress") and then a click
// ("OnClick") to the button's object as named messages, so every behaviour on the object
// that answers to them reacts; the button itself runs its own wired actions on them.
// An action names its target object and either a message (with its argument) or a method of
// one of the target's behaviours; both survive copies of a template, as the target reference
// follows the copy and a method's behaviour is found on the target when the action runs.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Message.h"
#include "engine/core/ObjRef.h"
#include "engine/core/SceneObject.h"

namespace eng {

class Button : public Behaviour {
 public:
  struct Action {
    ObjRef target;
    std::string message;  // the message sent, or the bound method's name for the log
    MessageArg arg;
    // Set for an action bound to a method: runs it on the target's behaviour of its class.
    std::function<bool(SceneObject&)> call;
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
  // Adds a click action that calls method on target (a method returning a Task starts it as
  // a timed sequence of target). A target that is gone or inactive is logged and skipped,
  // as a message to it would be.
  template <class T, class R>
  Button& OnClick(T* target, R (T::*method)());
  template <class T, class R, class A, class V>
  Button& OnClick(T* target, R (T::*method)(A), V value);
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
  template <class T, class F>
  Button& Bind(T* target, F call);
  bool _pressed = false;
};

// --- templates ---

template <class T, class F>
Button& Button::Bind(T* target, F call) {
  static_assert(std::is_base_of_v<Behaviour, T>, "a bound method belongs to a behaviour");
  Action action{target ? target->Object() : nullptr, "a bound method", {}, {}};
  action.call = [call](SceneObject& o) {
    T* behaviour = o.GetComponent<T>();
    if (!behaviour) return false;
    call(*behaviour);
    return true;
  };
  _onClick.push_back(std::move(action));
  return *this;
}

template <class T, class R>
Button& Button::OnClick(T* target, R (T::*method)()) {
  return Bind(target, [method](T& t) {
    if constexpr (std::is_same_v<R, Task>) {
      t.StartCoroutine((t.*method)());
    } else {
      (t.*method)();
    }
  });
}

template <class T, class R, class A, class V>
Button& Button::OnClick(T* target, R (T::*method)(A), V value) {
  using Arg = std::decay_t<A>;
  return Bind(target, [method, arg = Arg(value)](T& t) {
    if constexpr (std::is_same_v<R, Task>) {
      t.StartCoroutine((t.*method)(arg));
    } else {
      (t.*method)(arg);
    }
  });
}

}  // namespace eng
