#pragma once
// Build configuration: named text values ("web.version_url", "app.version", ...), given
// by the application at start-up (its defaults, overridden by a configuration file).
#include <map>
#include <string>

namespace eng {

class ConfigValues {
 public:
  void Set(const std::string& key, std::string value) { _values[key] = std::move(value); }
  bool Has(const std::string& key) const { return _values.count(key) > 0; }
  // The value, or fallback when the key is not configured.
  const std::string& Get(const std::string& key, const std::string& fallback = Empty()) const;
  const std::map<std::string, std::string>& All() const { return _values; }

 private:
  static const std::string& Empty();
  std::map<std::string, std::string> _values;
};

class Config {
 public:
  static const std::string& Get(const std::string& key);
};

}  // namespace eng
