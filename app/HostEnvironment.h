#pragma once
// What the run takes from the machine it runs on: environment variables for the data
// folder, the asset folders and the device language.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/Resources.h"

namespace qm {

class HostEnvironment {
 public:
  // Reads one variable; nullopt when unset.
  using Lookup = std::function<std::optional<std::string>(const std::string& name)>;

  HostEnvironment();  // the process environment
  explicit HostEnvironment(Lookup lookup);

  // The variable's value; nullopt when unset or empty.
  std::optional<std::string> Get(const std::string& name) const;

  // The chosen folder, else $XDG_DATA_HOME/quillmoor (an absolute XDG_DATA_HOME only, as the
  // XDG rules say), else $HOME/.local/share/quillmoor; nullopt when none can be found.
  std::optional<std::filesystem::path> DataFolder(
      const std::optional<std::filesystem::path>& chosen) const;
  // $QUILLMOOR_ASSETS when set, then the build tree's generated assets, then the sources.
  eng::ResourceFolders AssetFolders() const;
  // The device language by its English name, from LC_ALL, LC_MESSAGES or LANG.
  std::string SystemLanguage() const;

  // "ko_KR.UTF-8" -> "Korean"; "English" for "C", "POSIX" and languages not in the table.
  static std::string LanguageOfLocale(std::string_view locale);

 private:
  Lookup _lookup;
};

}  // namespace qm
