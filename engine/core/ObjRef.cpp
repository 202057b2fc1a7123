/*
 * Pairs a raw pointer with a weak token of the object, so Get can tell a destroyed target without
 * touching it. Copying is also where references are redirected to clones, through a map that
 * CloneScope installs for the current thread.
 */
#include "engine/core/ObjRef.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace eng {
namespace {
thread_local const ObjRef::CloneMap* t_cloneMap = nullptr;
}

ObjRef::ObjRef(SceneObject* o) { Assign(o); }

ObjRef::ObjRef(const ObjRef& o) {
  SceneObject* target = o.Get();
  if (t_cloneMap && target) {
    // A target outside the copied subtree is not in the map and stays as it is.
    if (auto it = t_cloneMap->find(target); it != t_cloneMap->end()) target = it->second;
  }
  Assign(target);
}

ObjRef& ObjRef::operator=(const ObjRef& o) {
  if (this != &o) {
    ObjRef copy(o);
    *this = std::move(copy);
  }
  return *this;
}

void ObjRef::Assign(SceneObject* o) {
  _obj = o;
  _alive = o ? std::weak_ptr<void>(o->AliveToken()) : std::weak_ptr<void>();
}

SceneObject* ObjRef::operator->() const {
  SceneObject* o = Get();
  if (!o) {
    Log::Error("A reference to a scene object was used after the object was destroyed "
               "(or was never set). Test it with Get() where the object may be gone.");
    std::abort();
  }
  return o;
}

// Only the map's address is kept, so the map must outlive the scope; nested scopes restore the
// outer one.
ObjRef::CloneScope::CloneScope(const CloneMap& map) : _previous(t_cloneMap) { t_cloneMap = &map; }
ObjRef::CloneScope::~CloneScope() { t_cloneMap = _previous; }

}  // namespace eng
