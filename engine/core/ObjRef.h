#pragma once
// A reference to a scene object that reads as null once the object is destroyed.
//
// Behaviours keep references to other objects in ObjRef fields. When a template is copied,
// references that point into the copied subtree are redirected to the matching copies
// (the copy constructor consults the clone map the copier has installed).
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace eng {

class SceneObject;

class ObjRef {
 public:
  ObjRef() = default;
  ObjRef(SceneObject* o);  // NOLINT: implicit on purpose, fields are set from pointers
  ObjRef(const ObjRef& o);
  ObjRef& operator=(const ObjRef& o);
  ObjRef(ObjRef&&) noexcept = default;
  ObjRef& operator=(ObjRef&&) noexcept = default;

  SceneObject* Get() const { return _alive.expired() ? nullptr : _obj; }
  // Dereferencing a reference to a destroyed object is a programming error: it aborts
  // with the object's last name. Test with Get() or bool where the object may be gone.
  SceneObject* operator->() const;
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const ObjRef& o) const { return Get() == o.Get(); }
  bool operator==(const SceneObject* o) const { return Get() == o; }

  // While a copier is active, copies of references into the copied subtree are redirected.
  using CloneMap = std::unordered_map<const SceneObject*, SceneObject*>;
  class CloneScope {
   public:
    explicit CloneScope(const CloneMap& map);
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

   private:
    const CloneMap* _previous;
  };

 private:
  void Assign(SceneObject* o);
  SceneObject* _obj = nullptr;
  std::weak_ptr<void> _alive;
};

// A reference to the component T on a scene object (the object's first T); null when either
// is gone. The component is looked up once and again only after the object's behaviours have
// changed. A copy (of a template, too) refers to the T of the object its ObjRef refers to and
// looks it up anew.
template <class T>
class CompRef {
 public:
  CompRef() = default;
  CompRef(T* c) : _obj(c ? c->Object() : nullptr) {}  // NOLINT: implicit on purpose
  CompRef(const CompRef& o) : _obj(o._obj) {}
  CompRef& operator=(const CompRef& o) {
    _obj = o._obj;
    _component = nullptr;
    _generation = 0;
    return *this;
  }
  T* Get() const;
  T* operator->() const;
  explicit operator bool() const { return Get() != nullptr; }
  SceneObject* Object() const { return _obj.Get(); }

 private:
  ObjRef _obj;
  mutable T* _component = nullptr;
  mutable std::uint64_t _generation = 0;  // the object's component generation it was found at
};

}  // namespace eng
