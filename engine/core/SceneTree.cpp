/*
 * Keeps the tree of objects and drives the lifecycle of their behaviours. Changes of activity meet
 * in Refresh, which settles an object's effective flag and wakes or hides its behaviours, at once
 * or, inside a build scope, when EndBuild closes it. Enabled behaviours enter the start queue and
 * the update lists, which the frame phases walk. Destroy only queues; FlushDestroyed later runs
 * the last hooks and frees the memory. The hooks may call back into the tree at nearly every step,
 * so flags are set before a hook runs and loops go by index or over copied lists.
 */
#include "engine/core/SceneTree.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

SceneTree::SceneTree() = default;

// Clearing here, while the members still exist, lets the last hooks use the tree.
SceneTree::~SceneTree() { ClearAll(); }

// --- creation ---

SceneObject* SceneTree::Create(std::string name, SceneObject* parent) {
  // The constructor is private to SceneObject and its friend SceneTree, so make_unique could not
  // call it.
  std::unique_ptr<SceneObject> obj(new SceneObject(*this, std::move(name)));
  SceneObject* raw = obj.get();
  if (parent) {
    raw->_parent = parent;
    parent->_children.push_back(std::move(obj));
  } else {
    _sceneRoots.push_back(std::move(obj));
  }
  Refresh(raw);
  return raw;
}

// Copies objects without their behaviours, parents before children. Instantiate needs the whole
// map filled before it copies a behaviour, since a behaviour may refer to an object further down
// the subtree.
std::unique_ptr<SceneObject> SceneTree::CloneStructure(const SceneObject& src, SceneObject* parent,
                                                       ObjRef::CloneMap& map,
                                                       std::vector<SceneObject*>& order) {
  std::unique_ptr<SceneObject> copy(new SceneObject(*this, src._name));
  copy->_tag = src._tag;
  copy->_activeSelf = src._activeSelf;
  copy->_localPosition = src._localPosition;
  copy->_localScale = src._localScale;
  copy->_euler = src._euler;
  copy->_parent = parent;
  map[&src] = copy.get();
  order.push_back(const_cast<SceneObject*>(&src));
  for (const auto& c : src._children) {
    copy->_children.push_back(CloneStructure(*c, copy.get(), map, order));
  }
  return copy;
}

SceneObject* SceneTree::Instantiate(const SceneObject& original, SceneObject* parent) {
  BeginBuild();
  ObjRef::CloneMap map;
  std::vector<SceneObject*> order;
  auto copy = CloneStructure(original, parent, map, order);
  SceneObject* root = copy.get();
  if (parent) {
    parent->_children.push_back(std::move(copy));
  } else {
    _sceneRoots.push_back(std::move(copy));
  }
  {
    // References are redirected through the map while this scope lives, so it encloses all the
    // behaviour copying.
    ObjRef::CloneScope scope(map);
    for (SceneObject* src : order) {
      SceneObject* dst = map[src];
      for (const auto& b : src->_behaviours) {
        if (b->_destroyed) continue;
        // AddComponent sets a cloner only for copy-constructible types.
        if (!b->_cloner) {
          Log::Error("A behaviour of '{}' cannot be copied and was left out", src->_name);
          continue;
        }
        dst->Attach(b->_cloner(*b));
      }
    }
  }
  // Active flags of the whole copy, parents first.
  std::vector<SceneObject*> stack{root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    Refresh(o);
    for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(it->get());
  }
  EndBuild();
  return root;
}

// --- build scope ---

void SceneTree::BeginBuild() { ++_building; }

// Only the outermost scope activates: with two scopes open, the first EndBuild lowers the count
// from 2 to 1 and returns.
void SceneTree::EndBuild() {
  if (_building <= 0) {
    Log::Error("EndBuild without BeginBuild");
    return;
  }
  if (--_building > 0) return;
  // The list is taken over first because an Awake may open a build scope of its own and fill the
  // member again. An object may be listed twice; the second pass skips what already woke and runs.
  auto pending = std::move(_pendingActivation);
  _pendingActivation.clear();
  for (auto& ref : pending) {
    SceneObject* o = ref.Get();
    if (o && o->_activeInHierarchy && !o->_dying) ActivateBehaviours(o);
  }
}

// --- activity ---

void SceneTree::Refresh(SceneObject* obj) {
  // A root counts as having an active parent. An object whose own flag is on under an inactive
  // parent still gets false here.
  const bool parentActive = obj->_parent ? obj->_parent->_activeInHierarchy : true;
  const bool target = obj->_activeSelf && parentActive && !obj->_dying;
  // Stopping when nothing changes keeps the hooks to one round per real change and ends the
  // descent early.
  if (target == obj->_activeInHierarchy) return;
  obj->_activeInHierarchy = target;
  // Hooks may add, move or reorder children, so the walk uses a copy, and the parent check below
  // passes by those that were moved away.
  std::vector<SceneObject*> children;
  children.reserve(obj->_children.size());
  for (const auto& c : obj->_children) children.push_back(c.get());
  if (target) {
    if (_building) {
      _pendingActivation.emplace_back(obj);
    } else {
      ActivateBehaviours(obj);
    }
    // Parents wake before children. Each child reads the parent's flag afresh, so if a hook has
    // switched obj off again, the children stay off.
    for (SceneObject* c : children) {
      if (c->_parent == obj) Refresh(c);
    }
  } else {
    // Hiding goes the other way: the children's OnDisable runs before the parent's.
    for (SceneObject* c : children) {
      if (c->_parent == obj) Refresh(c);
    }
    DeactivateBehaviours(obj);
  }
}

void SceneTree::ActivateBehaviours(SceneObject* obj) {
  // By index, since an Awake that adds a behaviour can reallocate the vector.
  for (size_t i = 0; i < obj->_behaviours.size(); ++i) {
    if (!obj->_activeInHierarchy || obj->_dying) return;
    Behaviour* b = obj->_behaviours[i].get();
    if (b->_destroyed) continue;
    if (!b->_awoken) {
      // Set before the call: adding a behaviour inside Awake can re-enter this method for the same
      // object, and Awake must not run twice.
      b->_awoken = true;
      b->Awake();
      if (!obj->_activeInHierarchy || obj->_dying) return;
    }
    // Awake or a nested pass may already have enabled it, hence the second flag.
    if (b->_enabled && !b->_enabledRun) Enable(b);
  }
}

void SceneTree::DeactivateBehaviours(SceneObject* obj) {
  for (size_t i = 0; i < obj->_behaviours.size(); ++i) {
    Behaviour* b = obj->_behaviours[i].get();
    // Hiding an object stops the timed sequences even of its disabled behaviours. Disabling a
    // single behaviour goes through Disable alone, which leaves them running.
    _scheduler.StopAll(b);
    if (b->_enabledRun) Disable(b);
  }
}

// Registration comes before OnEnable, so a behaviour that disables itself in that hook is taken
// off the lists again by Disable. One that is re-enabled before its Start may be queued twice;
// RunStarts skips the second entry.
void SceneTree::Enable(Behaviour* b) {
  b->_enabledRun = true;
  Register(b);
  if (!b->_started) _startQueue.push_back(b);
  b->OnEnable();
}

// The check pairs each OnDisable with an earlier Enable.
void SceneTree::Disable(Behaviour* b) {
  if (!b->_enabledRun) return;
  b->_enabledRun = false;
  Unregister(b);
  b->OnDisable();
}

void SceneTree::Register(Behaviour* b) {
  if (b->_hasUpdate) Join(_updaters, b);
  if (b->_hasFixedUpdate) Join(_fixedUpdaters, b);
}

void SceneTree::Unregister(Behaviour* b) {
  Leave(_updaters, b);
  Leave(_fixedUpdaters, b);
}

void SceneTree::Join(UpdateList& list, Behaviour* b) {
  int& slot = b->*list.slot;
  if (slot >= 0) return;
  slot = static_cast<int>(list.entries.size());
  list.entries.push_back(b);
}

void SceneTree::Leave(UpdateList& list, Behaviour* b) {
  int& slot = b->*list.slot;
  if (slot < 0) return;
  // With entries A, B, C, B leaving gives A, null, C: C keeps slot 2 and a walk under way keeps
  // its index.
  list.entries[slot] = nullptr;
  slot = -1;
  list.holes = true;
}

// A behaviour that joins during the walk is reached in the same walk if it has already started; a
// new one waits for its Start.
template <void (Behaviour::*Hook)()>
void SceneTree::Run(UpdateList& list) {
  // By index: the calls may make behaviours join (at the end) or leave (in place).
  for (size_t i = 0; i < list.entries.size(); ++i) {
    Behaviour* b = list.entries[i];
    if (!b || !b->_started || b->_leaving) continue;
    (b->*Hook)();
  }
  if (!list.holes) return;
  std::erase(list.entries, nullptr);
  // Closing A, null, C to A, C moves C from slot 2 to 1. Without the rewrite, a later Leave would
  // blank the wrong entry.
  for (size_t i = 0; i < list.entries.size(); ++i) list.entries[i]->*list.slot = static_cast<int>(i);
  list.holes = false;
}

void SceneTree::OnActiveChanged(SceneObject* obj) { Refresh(obj); }
void SceneTree::OnParentChanged(SceneObject* obj) { Refresh(obj); }

// On an inactive object nothing happens yet; the behaviour wakes when Refresh turns the object on.
void SceneTree::OnComponentAdded(SceneObject* obj, Behaviour* /*b*/) {
  if (!obj->_activeInHierarchy || obj->_dying) return;
  if (_building) {
    _pendingActivation.emplace_back(obj);
  } else {
    ActivateBehaviours(obj);
  }
}

void SceneTree::OnEnabledChanged(Behaviour* b) {
  SceneObject* obj = b->_object;
  if (!obj->_activeInHierarchy || obj->_dying || b->_destroyed) return;
  if (_building) {
    _pendingActivation.emplace_back(obj);
    // Enabling waits for the end of the build, but disabling a running behaviour acts at once.
    if (!b->_enabled) Disable(b);
    return;
  }
  if (b->_enabled) {
    // A behaviour enabled for the first time has to go through Awake before OnEnable, which
    // ActivateBehaviours sees to.
    if (!b->_awoken) {
      ActivateBehaviours(obj);
    } else {
      Enable(b);
    }
  } else {
    Disable(b);
  }
}

// --- persistence and structure ---

void SceneTree::MakePersistent(SceneObject* root) {
  if (root->_persistent) return;
  auto it = std::find_if(_sceneRoots.begin(), _sceneRoots.end(),
                         [&](const auto& p) { return p.get() == root; });
  if (it == _sceneRoots.end()) return;
  // Ownership is moved out before the erase, which would otherwise destroy the object. Its address
  // stays the same.
  auto owned = std::move(*it);
  _sceneRoots.erase(it);
  root->_persistent = true;
  _persistentRoots.push_back(std::move(owned));
}

// Hands ownership to the caller, or null if the object is in none of the lists; dropping the
// result frees the subtree. Neither this nor AttachRoot updates the active flag, which is left to
// OnParentChanged.
std::unique_ptr<SceneObject> SceneTree::Detach(SceneObject* obj) {
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) -> std::unique_ptr<SceneObject> {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == obj; });
    if (it == list.end()) return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    return owned;
  };
  std::unique_ptr<SceneObject> owned;
  if (obj->_parent) {
    owned = take(obj->_parent->_children);
  } else {
    owned = take(_sceneRoots);
    if (!owned) owned = take(_persistentRoots);
  }
  obj->_parent = nullptr;
  obj->_persistent = false;
  return owned;
}

void SceneTree::AttachRoot(std::unique_ptr<SceneObject> obj, bool persistent) {
  obj->_parent = nullptr;
  obj->_persistent = persistent;
  (persistent ? _persistentRoots : _sceneRoots).push_back(std::move(obj));
}

// --- destruction ---

void SceneTree::Destroy(SceneObject* obj) {
  if (!obj || obj->_destroyPending) return;
  obj->_destroyPending = true;
  // Marked behaviours get no further Start or Update from the frame phases. Those of descendants
  // are marked only in DestroyNow.
  for (const auto& b : obj->_behaviours) b->_leaving = true;
  _destroyQueue.emplace_back(obj);
}

void SceneTree::Destroy(Behaviour* b) {
  if (!b || b->_destroyed || !b->_object) return;
  // The owner is kept as a reference so that the flush can tell whether it still exists before it
  // touches the raw pointer.
  _destroyBehaviours.emplace_back(ObjRef(b->_object), b);
}

void SceneTree::FlushDestroyed() {
  // OnDisable and OnDestroy may queue more destruction, so this repeats until both queues stay
  // empty.
  while (!_destroyQueue.empty() || !_destroyBehaviours.empty()) {
    auto behaviours = std::move(_destroyBehaviours);
    _destroyBehaviours.clear();
    for (auto& [ref, b] : behaviours) {
      SceneObject* o = ref.Get();
      if (!o) continue;
      const auto* doomed = b;
      // The behaviour may have been freed by an earlier entry, so its address is only compared
      // until it is found among the owner's behaviours.
      const bool present = std::any_of(o->_behaviours.begin(), o->_behaviours.end(),
                                       [&](const auto& p) { return p.get() == doomed; });
      if (present) DestroyBehaviourNow(b);
    }
    auto queue = std::move(_destroyQueue);
    _destroyQueue.clear();
    for (auto& ref : queue) {
      if (SceneObject* o = ref.Get()) DestroyNow(o);
    }
  }
}

// The whole subtree is marked before any hook runs, so Refresh computes false for it and no hook
// can wake it again. Memory is released only after every OnDestroy, so those hooks still find the
// subtree's objects in place.
void SceneTree::DestroyNow(SceneObject* obj) {
  std::vector<SceneObject*> stack{obj};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->_dying = true;
    o->_destroyPending = true;
    for (const auto& b : o->_behaviours) b->_leaving = true;
    for (const auto& c : o->_children) stack.push_back(c.get());
  }
  // Hidden first (children before parents), then destroyed (children before parents).
  Refresh(obj);
  CallOnDestroy(obj);
  auto owned = Detach(obj);
  owned.reset();
}

void SceneTree::CallOnDestroy(SceneObject* obj) {
  for (size_t i = 0; i < obj->_children.size(); ++i) CallOnDestroy(obj->_children[i].get());
  for (size_t i = 0; i < obj->_behaviours.size(); ++i) End(obj->_behaviours[i].get());
}

void SceneTree::End(Behaviour* b) {
  _scheduler.StopAll(b);
  Unregister(b);
  // Blanked rather than erased; RunStarts skips null entries.
  std::replace(_startQueue.begin(), _startQueue.end(), b, static_cast<Behaviour*>(nullptr));
  // Read before MarkDestroyed, so that OnDestroy runs once at most, and only for a behaviour that
  // woke.
  const bool wasDestroyed = b->_destroyed;
  b->_object->MarkDestroyed(b);
  if (b->_awoken && !wasDestroyed) b->OnDestroy();
}

void SceneTree::DestroyBehaviourNow(Behaviour* b) {
  SceneObject* o = b->_object;
  _scheduler.StopAll(b);
  Disable(b);
  End(b);
  // Searched for only now, because the hooks above may have changed the vector.
  auto it = std::find_if(o->_behaviours.begin(), o->_behaviours.end(),
                         [&](const auto& p) { return p.get() == b; });
  if (it != o->_behaviours.end()) {
    o->_behaviours.erase(it);
    // Remembered lookups compare this number, so they search again instead of returning the freed
    // pointer.
    ++o->_componentGeneration;
  }
}

void SceneTree::ClearScene() {
  FlushDestroyed();
  // OnDestroy may create new roots, which the next pass removes. The limit of four ends a scene
  // that keeps creating them; what remains is logged and kept.
  for (int pass = 0; pass < 4 && !_sceneRoots.empty(); ++pass) {
    std::vector<SceneObject*> roots;
    for (const auto& r : _sceneRoots) roots.push_back(r.get());
    for (SceneObject* r : roots) DestroyNow(r);
    FlushDestroyed();
  }
  if (!_sceneRoots.empty()) Log::Error("Objects created while a scene was being cleared remain");
}

void SceneTree::ClearAll() {
  ClearScene();
  // Copied because DestroyNow takes each root out of the list.
  std::vector<SceneObject*> roots;
  for (const auto& r : _persistentRoots) roots.push_back(r.get());
  for (SceneObject* r : roots) DestroyNow(r);
  FlushDestroyed();
  _sceneRoots.clear();
  _persistentRoots.clear();
  _scheduler.Clear();
  _startQueue.clear();
  _updaters.entries.clear();
  _fixedUpdaters.entries.clear();
}

// --- frame phases ---

void SceneTree::RunStarts() {
  // A Start may enable further behaviours; they are started in this same phase.
  while (!_startQueue.empty()) {
    auto queue = std::move(_startQueue);
    _startQueue.clear();
    for (Behaviour* b : queue) {
      // A behaviour disabled before its turn is dropped here, and Enable queues it again because
      // it has still not started.
      if (!b || b->_started || !b->_enabledRun || b->_leaving) continue;
      b->_started = true;
      b->Start();
    }
  }
}

void SceneTree::RunFixedUpdate() { Run<&Behaviour::FixedUpdate>(_fixedUpdaters); }

void SceneTree::RunUpdate() { Run<&Behaviour::Update>(_updaters); }

void SceneTree::BroadcastFocus(bool focused) {
  // Gathered as references first, since a handler may change the tree or destroy objects.
  std::vector<ObjRef> objs;
  ForEach([&](SceneObject& o) {
    if (o._activeInHierarchy) objs.emplace_back(&o);
  });
  for (auto& ref : objs) {
    SceneObject* o = ref.Get();
    if (!o) continue;
    for (size_t i = 0; i < o->_behaviours.size(); ++i) {
      Behaviour* b = o->_behaviours[i].get();
      if (b->_enabledRun && !b->_destroyed) b->OnApplicationFocus(focused);
    }
  }
}

// --- lookup ---

void SceneTree::ForEachIn(const std::vector<std::unique_ptr<SceneObject>>& roots,
                          const std::function<bool(SceneObject&)>& fn) const {
  // Pre-order, depth first; fn returns false to stop.
  std::vector<SceneObject*> stack;
  // Pushed in reverse so that the first root, and below the first child, is popped first.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!fn(*o)) return;
    // Children are read after fn, so those it adds to this object are visited too. The stack holds
    // raw pointers, so fn must not free objects still waiting on it.
    for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) {
      stack.push_back(it->get());
    }
  }
}

void SceneTree::ForEach(const std::function<void(SceneObject&)>& fn) const {
  auto visit = [&](SceneObject& o) {
    fn(o);
    return true;
  };
  ForEachIn(_sceneRoots, visit);
  ForEachIn(_persistentRoots, visit);
}

size_t SceneTree::ObjectCount() const {
  size_t n = 0;
  ForEach([&](SceneObject&) { ++n; });
  return n;
}

SceneObject* SceneTree::FindFirst(const std::function<bool(const SceneObject&)>& matches) const {
  SceneObject* found = nullptr;
  auto visit = [&](SceneObject& o) {
    if (matches(o)) found = &o;
    // Returning false at the first match stops the walk, and the persistent roots are searched
    // only when the scene has none.
    return !found;
  };
  ForEachIn(_sceneRoots, visit);
  if (!found) ForEachIn(_persistentRoots, visit);
  return found;
}

SceneObject* SceneTree::Find(std::string_view name) const {
  return FindFirst([&](const SceneObject& o) { return o._activeInHierarchy && o._name == name; });
}

SceneObject* SceneTree::FindAny(std::string_view name) const {
  return FindFirst([&](const SceneObject& o) { return o._name == name; });
}

std::vector<SceneObject*> SceneTree::FindAll(std::string_view name) const {
  std::vector<SceneObject*> out;
  ForEach([&](SceneObject& o) {
    if (o._name == name) out.push_back(&o);
  });
  return out;
}

SceneObject* SceneTree::FindWithTag(std::string_view tag) const {
  return FindFirst([&](const SceneObject& o) { return o._activeInHierarchy && o._tag == tag; });
}

std::vector<SceneObject*> SceneTree::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  ForEach([&](SceneObject& o) {
    if (o._activeInHierarchy && o._tag == tag) out.push_back(&o);
  });
  return out;
}

}  // namespace eng
