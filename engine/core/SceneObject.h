#pragma once
// Scene objects: a tree of named, tagged objects with an active flag, a local transform
// (position, scale, z rotation) and behaviours.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Message.h"
#include "engine/core/ObjRef.h"

namespace eng {

class SceneTree;

enum class Space { Self, World };

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  // --- identity ---
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  std::uint64_t Id() const { return _id; }
  SceneTree& Tree() const { return *_tree; }

  // --- activity ---
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool IsDestroyPending() const { return _destroyPending; }
  // Survive scene changes (applies to the object's root).
  void MarkPersistent();
  bool IsPersistent() const;

  // --- hierarchy ---
  SceneObject* Parent() const { return _parent; }
  // Moves the object under parent (null: to the scene's roots), keeping its local transform.
  void SetParent(SceneObject* parent);
  size_t ChildCount() const { return _children.size(); }
  SceneObject* Child(size_t i) const { return _children[i].get(); }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingCount()) - 1); }
  // A descendant by relative path of names ("Box/Label"), active or not; null if none.
  SceneObject* FindChild(std::string_view path) const;
  SceneObject* CreateChild(std::string name);
  bool IsDescendantOf(const SceneObject* ancestor) const;

  // --- transform ---
  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 p) { _localPosition = p; }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 s) { _localScale = s; }
  Vec3 EulerAngles() const { return _euler; }
  void SetEulerAngles(Vec3 e) { _euler = e; }
  Affine2 LocalMatrix() const { return Affine2::Compose(_localPosition, _euler.z, _localScale); }
  Affine2 WorldMatrix() const;
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 p);
  void Translate(Vec3 delta, Space space = Space::Self);

  // --- behaviours ---
  // Lookups by type find a behaviour of type T or of a type derived from T, the first one
  // added that is not destroyed (see ComponentType).
  template <class T, class... A>
  T* AddComponent(A&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // GetComponent of each of the types at once, remembered on the object until its behaviours
  // change: for walks that ask every object for the same few types each frame (one set of
  // types at a time is remembered; another set replaces it).
  template <class... T>
  std::tuple<T*...> GetComponentSet() const;
  const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return _behaviours; }
  // Changes whenever a behaviour is added to the object, destroyed or removed, so a lookup
  // made at one value holds while the value stays.
  std::uint64_t ComponentGeneration() const { return _componentGeneration; }

  // --- messages ---
  // Runs the handler `name` on every behaviour of this object. Logs one line and does
  // nothing else when the object is inactive or no behaviour answers to the name.
  bool SendMessage(std::string_view name, MessageArg arg = {});

  const std::shared_ptr<void>& AliveToken() const { return _alive; }
  // Asks the processor to fetch what a walk over the tree reads of the object (its activity,
  // transform, children and remembered component set), to overlap fetches of many objects.
  void Prefetch() const {
    const char* at = reinterpret_cast<const char*>(&_activeInHierarchy);
    const char* end = reinterpret_cast<const char*>(&_set + 1);
    for (; at < end; at += 64) __builtin_prefetch(at);
    __builtin_prefetch(end - 1);
  }
  // The same for the behaviours of the component set remembered last (which may be out of
  // date: fetching is only a hint, never a read).
  void PrefetchComponentSet() const {
    for (const Behaviour* b : _set) {
      if (!b) continue;
      __builtin_prefetch(b);
      __builtin_prefetch(reinterpret_cast<const char*>(b) + 64);  // a widget's own fields
    }
  }

 private:
  friend class SceneTree;
  SceneObject(SceneTree& tree, std::string name);
  size_t SiblingCount() const;
  Behaviour* Attach(std::unique_ptr<Behaviour> b);
  // Marks a behaviour destroyed (lookups pass it by from now on).
  void MarkDestroyed(Behaviour* b);
  template <class T>
  T* FindComponent() const;

  SceneTree* _tree;
  std::uint64_t _id;
  std::string _name;
  std::string _tag;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _destroyPending = false;
  bool _dying = false;  // being destroyed right now
  bool _persistent = false;
  SceneObject* _parent = nullptr;
  std::vector<std::unique_ptr<SceneObject>> _children;
  Vec3 _localPosition;
  Vec3 _localScale{1, 1, 1};
  Vec3 _euler;
  std::uint64_t _componentGeneration = 1;
  // What GetComponentSet found last: for which set of types, at which generation.
  static constexpr size_t kSetSize = 6;
  mutable const void* _setKey = nullptr;
  mutable std::uint64_t _setGeneration = 0;
  mutable std::array<Behaviour*, kSetSize> _set{};
  std::vector<std::unique_ptr<Behaviour>> _behaviours;
  std::shared_ptr<void> _alive;
};

// --- templates ---

namespace detail {
template <class T, class = void>
struct OverridesUpdate : std::true_type {};
template <class T>
struct OverridesUpdate<T, std::enable_if_t<std::is_same_v<decltype(&T::Update),
                                                            void (Behaviour::*)()>>>
    : std::false_type {};
template <class T, class = void>
struct OverridesFixed : std::true_type {};
template <class T>
struct OverridesFixed<T, std::enable_if_t<std::is_same_v<decltype(&T::FixedUpdate),
                                                           void (Behaviour::*)()>>>
    : std::false_type {};
}  // namespace detail

template <class T, class... A>
T* SceneObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Behaviour, T>, "components derive from eng::Behaviour");
  auto b = std::make_unique<T>(std::forward<A>(args)...);
  Behaviour& base = *b;
  base._type = &ComponentType::Of<T>();
  base._hasUpdate = detail::OverridesUpdate<T>::value;
  base._hasFixedUpdate = detail::OverridesFixed<T>::value;
  if constexpr (std::is_copy_constructible_v<T>) {
    base._cloner = [](const Behaviour& src) -> std::unique_ptr<Behaviour> {
      return std::make_unique<T>(static_cast<const T&>(src));
    };
  }
  T* raw = b.get();
  Attach(std::move(b));
  return raw;
}

template <class T>
T* SceneObject::FindComponent() const {
  for (const auto& b : _behaviours) {
    if (!b->_destroyed && b->_type->Is<T>(b.get())) return ComponentCast<T>(b.get());
  }
  return nullptr;
}

template <class T>
T* SceneObject::GetComponent() const {
  static_assert(std::is_polymorphic_v<T>, "components are looked up by a behaviour's class");
  return FindComponent<T>();
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (const auto& c : _children) {
    if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !_activeInHierarchy) return out;
  for (const auto& b : _behaviours) {
    if (!b->_destroyed && b->_type->Is<T>(b.get())) out.push_back(ComponentCast<T>(b.get()));
  }
  for (const auto& c : _children) {
    auto sub = c->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

namespace detail {
// One address per set of types, naming the set in an object's memo (writable, so that no
// linker folds two of them into one).
template <class... T>
inline char componentSetKey = 0;
}  // namespace detail

template <class... T>
std::tuple<T*...> SceneObject::GetComponentSet() const {
  static_assert(sizeof...(T) <= kSetSize, "at most kSetSize types in one set");
  static_assert((std::is_base_of_v<Behaviour, T> && ...), "a set names behaviour classes");
  const void* key = &detail::componentSetKey<T...>;
  if (_setKey != key || _setGeneration != _componentGeneration) {
    size_t i = 0;
    ((_set[i++] = FindComponent<T>()), ...);
    _setKey = key;
    _setGeneration = _componentGeneration;
  }
  size_t i = 0;
  return {static_cast<T*>(_set[i++])...};
}

template <class T>
T* CompRef<T>::Get() const {
  SceneObject* o = _obj.Get();
  if (!o) return nullptr;
  if (_generation != o->ComponentGeneration()) {
    _component = o->GetComponent<T>();
    _generation = o->ComponentGeneration();
  }
  return _component;
}

template <class T>
T* CompRef<T>::operator->() const {
  T* t = Get();
  if (!t) (void)_obj.operator->();  // aborts with a clear message when the object is gone
  return t;
}

}  // namespace eng
