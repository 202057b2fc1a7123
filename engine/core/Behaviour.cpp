/*
 * Switches behaviours on and off, hands their timed sequences to the scheduler and delivers
 * messages by name. An attached behaviour reaches the scene tree and its scheduler through its
 * object; without one, enabling only sets the flag and starting a sequence is refused with a log
 * line. Messages go through the handlers the behaviour has registered.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"

namespace eng {

// The handlers can be shared because each invoker takes the behaviour to call as an argument.
Behaviour::Behaviour(const Behaviour& o)
    : _type(o._type),
      _enabled(o._enabled),
      _hasUpdate(o._hasUpdate),
      _hasFixedUpdate(o._hasFixedUpdate),
      _cloner(o._cloner),
      _handlers(o._handlers) {}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  if (_object) _object->Tree().OnEnabledChanged(this);
}

bool Behaviour::IsActiveAndEnabled() const { return _enabledRun && !_destroyed; }

void Behaviour::StartCoroutine(Task task) {
  if (!_object || !_object->ActiveInHierarchy() || _destroyed) {
    Log::Error("Timed sequence not started: '{}' is inactive",
               _object ? _object->Name() : std::string("(no object)"));
    return;
  }
  _object->Tree().Scheduler().Start(this, std::move(task));
}

void Behaviour::StopAllCoroutines() {
  if (_object) _object->Tree().Scheduler().StopAll(this);
}

bool Behaviour::Receive(std::string_view name, const MessageArg& arg) {
  for (const auto& h : _handlers) {
    if (h.name == name) {
      // The first handler of that name wins. A wrong argument type is only logged and still counts
      // as received.
      h.invoke(this, h.fn.get(), arg, name);
      return true;
    }
  }
  return false;
}

bool Behaviour::HasHandler(std::string_view name) const {
  for (const auto& h : _handlers) {
    if (h.name == name) return true;
  }
  return false;
}

void Behaviour::ReportMismatch(const Behaviour* self, std::string_view name, const char* wanted,
                               const MessageArg& arg) {
  Log::Error("Message '{}' to '{}' wants a {} argument, got {}", name,
             self->_object ? self->_object->Name() : std::string("?"), wanted,
             ArgKindName(arg));
}

}  // namespace eng
