#pragma once
// Sets an environment variable for the life of the object and restores what it was before
// (or removes it, if it was not set).
#include <stdlib.h>

#include <optional>
#include <string>

namespace qm::test {

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value) : _name(std::move(name)) {
    if (const char* before = getenv(_name.c_str())) _before = before;
    setenv(_name.c_str(), value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (_before) {
      setenv(_name.c_str(), _before->c_str(), 1);
    } else {
      unsetenv(_name.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string _name;
  std::optional<std::string> _before;
};

}  // namespace qm::test
