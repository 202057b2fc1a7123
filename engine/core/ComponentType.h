#pragma once
// Component types by number, for lookups that run every frame.
//
// Every type a lookup names gets a small number on first use (TypeIdOf<T>()). Every attached
// behaviour points at the descriptor of its own, most derived type, made once per type when
// the first one is added. A lookup by T compares T's number with the behaviour's own: equal
// numbers are the common answer. Otherwise T may still be a base of the behaviour's type
// (asking for a Tween finds a TweenAlpha): that question is settled once per pair of types by
// the language's own cast, on the first behaviour that raises it, and the answer is kept in
// the descriptor, so no later lookup walks type names again. The engine runs on one thread;
// the descriptors are not guarded.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

class Behaviour;

using ComponentTypeId = std::uint32_t;

namespace detail {
ComponentTypeId NextComponentTypeId();
}  // namespace detail

// The number of type T; the same for every call, given on first use.
template <class T>
ComponentTypeId TypeIdOf() {
  static const ComponentTypeId id = detail::NextComponentTypeId();
  return id;
}

class ComponentType {
 public:
  // The descriptor of the behaviour type T (the most derived type of what is attached).
  template <class T>
  static const ComponentType& Of() {
    static const ComponentType type(TypeIdOf<T>());
    return type;
  }

  ComponentTypeId Id() const { return _id; }

  // Whether a behaviour of this type (sample is one) is a T: T itself or a class it derives
  // from (or, for a T outside the behaviours, also implements).
  template <class T>
  bool Is(const Behaviour* sample) const {
    const ComponentTypeId want = TypeIdOf<T>();
    if (want == _id) return true;
    if (want < _derivesFrom.size() && _derivesFrom[want] != kUnknown) {
      return _derivesFrom[want] == kYes;
    }
    return Learn(want, dynamic_cast<const T*>(sample) != nullptr);
  }

 private:
  enum : std::uint8_t { kUnknown, kYes, kNo };
  explicit ComponentType(ComponentTypeId id) : _id(id) {}
  bool Learn(ComponentTypeId want, bool derives) const;

  ComponentTypeId _id;
  mutable std::vector<std::uint8_t> _derivesFrom;  // by type number: kUnknown, kYes or kNo
};

// A behaviour known to be a T, as a T.
template <class T>
T* ComponentCast(Behaviour* b) {
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    return static_cast<T*>(b);
  } else {
    return dynamic_cast<T*>(b);
  }
}

}  // namespace eng
