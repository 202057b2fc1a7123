#pragma once
// Behaviours: the components that give scene objects their conduct.
//
// Lifecycle hooks, in the order the engine calls them:
//   Awake      once, when the object is first active (also while the behaviour is disabled)
//   OnEnable   each time the behaviour becomes active and enabled
//   Start      once, before the first Update or FixedUpdate after its first OnEnable
//   FixedUpdate each fixed step of 0.02 s of scaled time
//   Update     each frame
//   OnDisable  each time it stops being active and enabled (hidden, disabled, destroyed)
//   OnDestroy  once, when its object (or the behaviour itself) is destroyed
//   OnApplicationFocus  when the application gains or loses focus
//   OnTriggerEnter      when another collider starts to overlap a trigger on this object
// Deactivating the object stops its timed sequences; disabling the behaviour does not.
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Message.h"

namespace eng {

class SceneObject;
class SceneTree;
class Collider;

class Behaviour {
 public:
  Behaviour() = default;
  // Copies take the fields of the original, not its place in a scene or its running state.
  Behaviour(const Behaviour& o);
  Behaviour& operator=(const Behaviour&) = delete;
  virtual ~Behaviour();

  SceneObject* Object() const { return _object; }
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}

  // Starts a timed sequence owned by this behaviour. Refused (logged) while the object is
  // inactive, as there would be nothing to run it for.
  void StartCoroutine(Task task);
  void StopAllCoroutines();

  // Runs the handler registered under name; false when there is none.
  bool Receive(std::string_view name, const MessageArg& arg);
  bool HasHandler(std::string_view name) const;

 protected:
  // Registers a named-message handler. Supported signatures: (), (int), (float),
  // (std::string) or (const std::string&), (SceneObject*); a handler returning Task is
  // started as a timed sequence. Register in the constructor.
  template <class T, class R, class... A>
  void Handle(std::string_view name, R (T::*fn)(A...));

 private:
  friend class SceneObject;
  friend class SceneTree;

  using Invoker = void (*)(Behaviour*, const void* fn, const MessageArg&, std::string_view);
  struct Handler {
    std::string_view name;
    Invoker invoke;
    std::shared_ptr<const void> fn;  // the member pointer, type-erased
  };

  template <class A>
  static bool Convert(const MessageArg& arg, std::decay_t<A>& out);
  static void ReportMismatch(const Behaviour* self, std::string_view name, const char* wanted,
                             const MessageArg& arg);

  SceneObject* _object = nullptr;
  const ComponentType* _type = nullptr;  // of the most derived type; set when added
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledRun = false;  // OnEnable ran and OnDisable has not yet
  bool _destroyed = false;
  bool _leaving = false;  // its object is to be destroyed at the end of the frame
  bool _hasUpdate = false;
  bool _hasFixedUpdate = false;
  int _updateSlot = -1;
  int _fixedSlot = -1;
  std::unique_ptr<Behaviour> (*_cloner)(const Behaviour&) = nullptr;
  std::vector<Handler> _handlers;
};

// --- implementation of the templates ---

template <class A>
bool Behaviour::Convert(const MessageArg& arg, std::decay_t<A>& out) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int>) {
    if (auto* v = std::get_if<int>(&arg)) return out = *v, true;
  } else if constexpr (std::is_same_v<D, float>) {
    if (auto* v = std::get_if<float>(&arg)) return out = *v, true;
    if (auto* v = std::get_if<int>(&arg)) return out = static_cast<float>(*v), true;
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto* v = std::get_if<std::string>(&arg)) return out = *v, true;
  } else if constexpr (std::is_same_v<D, SceneObject*>) {
    if (auto* v = std::get_if<SceneObject*>(&arg)) return out = *v, true;
  } else {
    static_assert(sizeof(D) == 0, "handler argument must be int, float, text or SceneObject*");
  }
  return false;
}

template <class T, class R, class... A>
void Behaviour::Handle(std::string_view name, R (T::*fn)(A...)) {
  static_assert(sizeof...(A) <= 1, "a named message carries at most one argument");
  using Fn = R (T::*)(A...);
  Invoker invoke = [](Behaviour* self, const void* p, const MessageArg& arg,
                      std::string_view n) {
    Fn f = *static_cast<const Fn*>(p);
    T* obj = static_cast<T*>(self);
    auto call = [&](auto&&... args) {
      if constexpr (std::is_same_v<R, Task>) {
        self->StartCoroutine((obj->*f)(std::forward<decltype(args)>(args)...));
      } else {
        (obj->*f)(std::forward<decltype(args)>(args)...);
      }
    };
    if constexpr (sizeof...(A) == 0) {
      call();
    } else {
      using First = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
      First value{};
      if (!Convert<First>(arg, value)) {
        const char* wanted = std::is_same_v<First, int>           ? "int"
                             : std::is_same_v<First, float>       ? "float"
                             : std::is_same_v<First, std::string> ? "text"
                                                                  : "object";
        ReportMismatch(self, n, wanted, arg);
        return;
      }
      call(value);
    }
  };
  _handlers.push_back({name, invoke, std::make_shared<const Fn>(fn)});
}

}  // namespace eng
