#pragma once
// The build configuration: one table of compiled-in defaults ("section.key" text values),
// which a TOML file may override.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/services/Config.h"

namespace qm {

class AppConfig {
 public:
  // The compiled-in defaults.
  static eng::ConfigValues Defaults();
  // Whether key is one of the defaults' keys.
  static bool IsKnown(std::string_view key);

  // Overrides values with the file's. Values of any TOML kind are taken as text; a key the
  // defaults do not know is taken too, with a warning. False, with the parser's message in
  // error, when the file cannot be read or does not parse; values is then unchanged.
  static bool LoadFile(const std::filesystem::path& file, eng::ConfigValues& values,
                       std::string* error);
  // As LoadFile, for TOML text; sourceName names it in messages.
  static bool LoadText(std::string_view toml, std::string_view sourceName,
                       eng::ConfigValues& values, std::string* error);
};

}  // namespace qm
