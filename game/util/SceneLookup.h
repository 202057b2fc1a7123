#pragma once
// Scene objects and their components by name, for controllers that bind their scene: a name
// the scene lacks gives one log line naming who asked, and a null reference, never a crash.
// Small setters that tolerate such null references go with them.
#include <string>
#include <string_view>

#include "engine/core/ObjRef.h"
#include "engine/core/SceneObject.h"

namespace eng {
class Label;
}

namespace qm {

enum class Search { ActiveOnly, AlsoInactive };

eng::SceneObject* FindNamed(std::string_view who, std::string_view name,
                            Search search = Search::AlsoInactive);

template <class T>
eng::CompRef<T> ComponentNamed(std::string_view who, std::string_view name,
                               Search search = Search::AlsoInactive) {
  eng::SceneObject* o = FindNamed(who, name, search);
  return o ? o->GetComponent<T>() : nullptr;
}

void SetText(const eng::CompRef<eng::Label>& label, std::string text);
void SetActive(const eng::ObjRef& obj, bool active);

}  // namespace qm
