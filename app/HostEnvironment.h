#pragma once
// What the run takes from the machine it runs on: environment variables for the data
// folder, the asset folders and the device language.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Resources.h"

namespace qm {

class HostEnvironment {
 public:
  // Reads one variable; nullopt when unset.
  using Lookup = std::function<std::optional<std::string>(const std::string& name)>;

  // The desktop's preferred languages as locale names, asked when no variable names one.
  using Preferred = std::function<std::vector<std::string>()>;

  HostEnvironment();  // the process environment and the desktop's preferred languages
  explicit HostEnvironment(Lookup lookup, Preferred preferred = {});

  // The variable's value; nullopt when unset or empty.
  std::optional<std::string> Get(const std::string& name) const;

  // The chosen folder, else $XDG_DATA_HOME/quillmoor (an absolute XDG_DATA_HOME only, as the
  // XDG rules say), else $HOME/.local/share/quillmoor; nullopt when none can be found.
  std::optional<std::filesystem::path> DataFolder(
      const std::optional<std::filesystem::path>& chosen) const;
  // $QUILLMOOR_ASSETS when set, then the build tree's generated assets, then the sources.
  eng::ResourceFolders AssetFolders() const;
  // The device language by its English name: from `chosen` (the command line's locale) when
  // given, else from LC_ALL, LC_MESSAGES or LANG, else the desktop's first preferred
  // language, else English.
  std::string SystemLanguage(const std::optional<std::string>& chosen = std::nullopt) const;

  // "ko_KR.UTF-8" -> "Korean"; "English" for "C", "POSIX" and languages not in the table.
  static std::string LanguageOfLocale(std::string_view locale);

 private:
  Lookup _lookup;
  Preferred _preferred;
};

}  // namespace qm
