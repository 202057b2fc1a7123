#pragma once
// The live scene: root objects of the active scene and of the persistent set, the
// lifecycle bookkeeping of behaviours, timed sequences and deferred destruction.
//
// Changes of structure are safe at any point of a frame: destruction is deferred to the end
// of the frame (objects stay alive and findable until then), and activation callbacks that
// happen while a scene or a copy is being built run once the build is complete, so builders
// can set fields before Awake sees them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/ObjRef.h"
#include "engine/core/SceneObject.h"

namespace eng {

class SceneTree {
 public:
  SceneTree();
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  // Creates an active object under parent (null: a scene root).
  SceneObject* Create(std::string name, SceneObject* parent = nullptr);
  // Copies original with its behaviours and children under parent. References that point
  // into the copied subtree are redirected to the copies. The copy keeps the original's
  // active flag; its behaviours wake when it is active in the hierarchy.
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent);
  // Destroys at the end of the frame.
  void Destroy(SceneObject* obj);
  void Destroy(Behaviour* b);

  // First object named `name` that is active in the hierarchy, in hierarchy order (the
  // active scene first, then the persistent objects); null if none.
  SceneObject* Find(std::string_view name) const;
  // As Find, inactive objects included.
  SceneObject* FindAny(std::string_view name) const;
  std::vector<SceneObject*> FindAll(std::string_view name) const;  // inactive included
  SceneObject* FindWithTag(std::string_view tag) const;            // active only
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;  // active only
  // Visits every object, inactive ones included, in hierarchy order.
  void ForEach(const std::function<void(SceneObject&)>& fn) const;
  size_t ObjectCount() const;

  const std::vector<std::unique_ptr<SceneObject>>& SceneRoots() const { return _sceneRoots; }
  const std::vector<std::unique_ptr<SceneObject>>& PersistentRoots() const {
    return _persistentRoots;
  }

  // Build scope: activation callbacks wait until the outermost scope closes.
  void BeginBuild();
  void EndBuild();
  bool Building() const { return _building > 0; }

  // --- frame phases (called by the engine) ---
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void FlushDestroyed();
  // Destroys every object that is not persistent (a scene change).
  void ClearScene();
  // Destroys everything (engine shutdown).
  void ClearAll();
  void BroadcastFocus(bool focused);

  CoroutineScheduler& Scheduler() { return _scheduler; }

  // --- used by SceneObject and Behaviour ---
  void OnActiveChanged(SceneObject* obj);
  void OnParentChanged(SceneObject* obj);
  void OnComponentAdded(SceneObject* obj, Behaviour* b);
  void OnEnabledChanged(Behaviour* b);
  void MakePersistent(SceneObject* root);
  std::unique_ptr<SceneObject> Detach(SceneObject* obj);
  void AttachRoot(std::unique_ptr<SceneObject> obj, bool persistent);
  std::uint64_t NextId() { return ++_lastId; }

 private:
  void Refresh(SceneObject* obj);
  void ActivateBehaviours(SceneObject* obj);
  void DeactivateBehaviours(SceneObject* obj);
  void Enable(Behaviour* b);
  void Disable(Behaviour* b);
  void Register(Behaviour* b);
  void Unregister(Behaviour* b);
  void DestroyNow(SceneObject* obj);
  void DestroyBehaviourNow(Behaviour* b);
  // The end of a behaviour whose object stays or goes: no more steps or timed sequences,
  // passed by in lookups, OnDestroy once if it woke.
  void End(Behaviour* b);
  void CallOnDestroy(SceneObject* obj);
  // Behaviours that get one of the per-step calls (FixedUpdate or Update), in the order they
  // joined. Leaving empties an entry in place, so a walk under way is not disturbed; the list
  // closes up after its next walk.
  struct UpdateList {
    std::vector<Behaviour*> entries;
    int Behaviour::*slot;  // where a behaviour keeps its place in this list (-1: not in it)
    bool holes = false;
  };
  static void Join(UpdateList& list, Behaviour* b);
  static void Leave(UpdateList& list, Behaviour* b);
  // Calls Hook on every started behaviour of the list whose object is not about to be
  // destroyed, then closes up the list.
  template <void (Behaviour::*Hook)()>
  static void Run(UpdateList& list);
  std::unique_ptr<SceneObject> CloneStructure(const SceneObject& src, SceneObject* parent,
                                              ObjRef::CloneMap& map,
                                              std::vector<SceneObject*>& order);
  // The first object in hierarchy order (scene objects, then persistent ones) that matches.
  SceneObject* FindFirst(const std::function<bool(const SceneObject&)>& matches) const;
  void ForEachIn(const std::vector<std::unique_ptr<SceneObject>>& roots,
                 const std::function<bool(SceneObject&)>& fn) const;

  std::vector<std::unique_ptr<SceneObject>> _sceneRoots;
  std::vector<std::unique_ptr<SceneObject>> _persistentRoots;
  UpdateList _updaters{{}, &Behaviour::_updateSlot};
  UpdateList _fixedUpdaters{{}, &Behaviour::_fixedSlot};
  std::vector<Behaviour*> _startQueue;
  std::vector<ObjRef> _pendingActivation;
  std::vector<ObjRef> _destroyQueue;
  std::vector<std::pair<ObjRef, Behaviour*>> _destroyBehaviours;
  int _building = 0;
  std::uint64_t _lastId = 0;
  CoroutineScheduler _scheduler;
};

}  // namespace eng
