#pragma once
// Trigger volumes: axis-aligned boxes in world units. After each fixed step the engine looks
// for pairs that began to overlap, where at least one of the two is a trigger, and tells the
// behaviours of both objects (OnTriggerEnter with the other collider).
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class Collider : public Behaviour {
 public:
  Collider() = default;
  Collider(float width, float height, bool isTrigger = true)
      : _width(width), _height(height), _isTrigger(isTrigger) {}

  float _width = 0, _height = 0;
  Vec3 _offset;
  bool _isTrigger = true;

  void OnEnable() override;
  void OnDisable() override;
  // World-space box: min and max corners.
  void WorldBox(Vec3& min, Vec3& max) const;
};

class TriggerWorld {
 public:
  void Add(Collider* c);
  void Remove(Collider* c);
  // Finds the pairs that began to overlap since the last step and notifies both sides.
  void Step();
  size_t Count() const { return _colliders.size(); }

 private:
  std::vector<Collider*> _colliders;
  std::set<std::pair<std::uint64_t, std::uint64_t>> _touching;  // object ids, smaller first
};

}  // namespace eng
