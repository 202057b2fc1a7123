/*
 * Finds scene objects by name in the current engine's tree and logs a miss together with who
 * asked. The setters resolve their reference at each call and do nothing when it is null, so a
 * controller can call them without testing its bindings.
 */
#include "game/util/SceneLookup.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"

namespace qm {
using namespace eng;

SceneObject* FindNamed(std::string_view who, std::string_view name, Search search) {
  SceneTree& tree = Engine::Current().Tree();
  SceneObject* o = search == Search::ActiveOnly ? tree.Find(name) : tree.FindAny(name);
  if (!o) Log::Error("{}: scene object '{}' not found", who, name);
  return o;
}

void SetText(const CompRef<Label>& label, std::string text) {
  if (auto* l = label.Get()) l->SetText(std::move(text));
}

void SetActive(const ObjRef& obj, bool active) {
  if (SceneObject* o = obj.Get()) o->SetActive(active);
}

}  // namespace qm
