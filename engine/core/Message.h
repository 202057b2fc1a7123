#pragma once
// Named messages: a handler is run by name on the behaviours of a scene object, with at most
// one argument of one of these kinds.
#include <string>
#include <variant>

namespace eng {

class SceneObject;

using MessageArg = std::variant<std::monostate, int, float, std::string, SceneObject*>;

inline const char* ArgKindName(const MessageArg& a) {
  switch (a.index()) {
    case 0: return "none";
    case 1: return "int";
    case 2: return "float";
    case 3: return "text";
    default: return "object";
  }
}

}  // namespace eng
