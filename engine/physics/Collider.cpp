/*
 * Turns colliders into axis-aligned world boxes and reports each pair of objects that begins to
 * overlap. The enable and disable hooks add a collider to the engine's TriggerWorld and take it
 * out. Step boxes the registered colliders, tests them pairwise and compares the result with
 * _touching, the id pairs left by the previous step. New pairs go to Notify, whose handlers may
 * destroy objects, so pointers are looked up again around each call.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/ObjRef.h"
#include "engine/core/SceneObject.h"

namespace eng {

void Collider::OnEnable() { Engine::Current().GetTriggers().Add(this); }
void Collider::OnDisable() { Engine::Current().GetTriggers().Remove(this); }

void Collider::WorldBox(Vec3& min, Vec3& max) const {
  const Affine2 m = Object()->WorldMatrix();
  const Vec3 c = m.Apply(_offset);
  // The absolute value keeps min below max under a negative size or scale: width 40 at scale -2
  // gives hw = 40.
  const float hw = std::fabs(_width * m.ScaleX()) / 2, hh = std::fabs(_height * m.ScaleY()) / 2;
  min = {c.x - hw, c.y - hh, 0};
  max = {c.x + hw, c.y + hh, 0};
}

void TriggerWorld::Add(Collider* c) {
  if (std::find(_colliders.begin(), _colliders.end(), c) == _colliders.end()) {
    _colliders.push_back(c);
  }
}

void TriggerWorld::Remove(Collider* c) {
  std::erase(_colliders, c);
  const auto id = c->Object()->Id();
  // Forgetting the object's pairs makes a collider that is enabled again inside an overlap count
  // as newly entered.
  std::erase_if(_touching, [&](const auto& p) { return p.first == id || p.second == id; });
}

namespace {
void Notify(SceneObject* obj, Collider& other) {
  // Behaviours may change the object's set; walk a snapshot.
  std::vector<Behaviour*> list;
  for (const auto& b : obj->Behaviours()) list.push_back(b.get());
  // A handler may destroy obj and with it the behaviours in the list, so this reference is checked
  // before each call.
  ObjRef alive(obj);
  for (Behaviour* b : list) {
    if (!alive.Get()) return;
    if (b->IsActiveAndEnabled()) b->OnTriggerEnter(other);
  }
}
}  // namespace

void TriggerWorld::Step() {
  struct Entry {
    Collider* c;
    CompRef<Collider> ref;
    Vec3 min, max;
  };
  std::vector<Entry> boxes;
  boxes.reserve(_colliders.size());
  for (Collider* c : _colliders) {
    Entry e{c, CompRef<Collider>(c), {}, {}};
    c->WorldBox(e.min, e.max);
    boxes.push_back(e);
  }
  std::set<std::pair<std::uint64_t, std::uint64_t>> now;
  std::vector<std::pair<size_t, size_t>> entered;
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Entry &a = boxes[i], &b = boxes[j];
      if (!a.c->_isTrigger && !b.c->_isTrigger) continue;
      if (a.c->Object() == b.c->Object()) continue;
      // The comparisons are inclusive, so boxes that merely share an edge overlap.
      const bool overlap = a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y &&
                           b.min.y <= a.max.y;
      if (!overlap) continue;
      auto ida = a.c->Object()->Id(), idb = b.c->Object()->Id();
      // Sorting the ids gives one key per pair whatever the list order: 9 and 4 give (4, 9).
      auto key = std::minmax(ida, idb);
      now.insert(key);
      if (!_touching.count(key)) entered.emplace_back(i, j);
    }
  }
  // Stored before any handler runs, so a Remove made by a handler edits the new set.
  _touching = std::move(now);
  for (auto [i, j] : entered) {
    Collider* a = boxes[i].ref.Get();
    Collider* b = boxes[j].ref.Get();
    if (a && b) Notify(a->Object(), *b);
    // The first Notify may have destroyed either collider, so both are fetched again.
    a = boxes[i].ref.Get();
    b = boxes[j].ref.Get();
    if (a && b) Notify(b->Object(), *a);
  }
}

}  // namespace eng
