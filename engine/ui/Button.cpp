/*
 * Connects the press and click messages of an object to the button's wired actions. DeliverPress
 * and DeliverClick check the button, then send the message; the handlers registered in the
 * constructor check again, as a message can also be sent directly, and update the pressed flag
 * before running their list. Click goes straight to the click list, with no check and no change to
 * the flag.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutRect.h"

namespace eng {
namespace {

// Whether input may reach obj: refused while the object's button is switched off.
bool AcceptsInput(SceneObject* obj, const char* what) {
  if (!obj) return false;
  // An object without a Button passes, so its other behaviours can still answer the message.
  const auto* button = obj->GetComponent<Button>();
  if (button && !button->IsInteractive()) {
    Log::Info("{} on '{}' ignored: its button is disabled", what, obj->Name());
    return false;
  }
  return true;
}

}  // namespace

Button::Button() {
  Handle("OnPress", &Button::HandlePress);
  Handle("OnClick", &Button::HandleClick);
}

void Button::Awake() {
  LayoutRect::Of(Object());
}

Button& Button::OnClick(SceneObject* target, std::string message, MessageArg arg) {
  _onClick.push_back({target, std::move(message), std::move(arg), {}});
  return *this;
}

Button& Button::OnPress(SceneObject* target, std::string message, MessageArg arg) {
  _onPress.push_back({target, std::move(message), std::move(arg), {}});
  return *this;
}

void Button::Click() {
  Run(_onClick);
}

bool Button::DeliverPress(SceneObject* obj) {
  return AcceptsInput(obj, "Press") && obj->SendMessage("OnPress");
}

bool Button::DeliverClick(SceneObject* obj) {
  return AcceptsInput(obj, "Click") && obj->SendMessage("OnClick");
}

void Button::HandlePress() {
  if (!IsInteractive()) return;
  _pressed = true;
  Run(_onPress);
}

void Button::HandleClick() {
  // Cleared before the check, so a click message releases the button even when it is disabled.
  _pressed = false;
  if (IsInteractive()) Run(_onClick);
}

void Button::Run(const std::vector<Action>& actions) {
  // A handler may rewire or destroy this button: walk a copy.
  const std::vector<Action> pending = actions;
  for (const Action& action : pending) {
    // Looked up just before use, because an earlier action in the list may have destroyed this
    // target.
    SceneObject* target = action.target.Get();
    if (!target) {
      Log::Warn("Button action '{}' not sent: its target is gone", action.message);
      continue;
    }
    if (!action.call) {
      target->SendMessage(action.message, action.arg);
    } else if (!target->ActiveInHierarchy()) {
      Log::Error("Button action on '{}' not run: it is inactive", target->Name());
    } else if (!action.call(*target)) {
      Log::Error("Button action on '{}' not run: the behaviour it was bound to is gone",
                 target->Name());
    }
  }
}

}  // namespace eng
