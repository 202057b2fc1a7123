/*
 * Looks up named configuration values; the static `Config::Get` reads the running engine's set and
 * logs a warning when the key is missing.
 */
#include "engine/services/Config.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

const std::string& ConfigValues::Empty() {
  // Static, so the returned reference stays valid after the call.
  static const std::string kEmpty;
  return kEmpty;
}

const std::string& ConfigValues::Get(const std::string& key, const std::string& fallback) const {
  auto it = _values.find(key);
  return it == _values.end() ? fallback : it->second;
}

const std::string& Config::Get(const std::string& key) {
  const auto& values = Engine::Current().GetConfig();
  if (!values.Has(key)) Log::Warn("Configuration value '{}' is not set", key);
  return values.Get(key);
}

}  // namespace eng
