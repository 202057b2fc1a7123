#pragma once
// Text assets and resources by path. A resource path such as "WordAudio/WordAudio_12" is
// looked up in each resource folder in turn (generated files first, then the sources),
// with the extensions its kind allows.
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class ResourceFolders {
 public:
  void Add(std::filesystem::path folder) {
    _folders.push_back(std::move(folder));
    _located.clear();
  }
  const std::vector<std::filesystem::path>& Folders() const { return _folders; }
  // The first existing file for path with one of the extensions (empty: path as given).
  std::optional<std::filesystem::path> Find(const std::string& path,
                                            const std::vector<std::string>& extensions = {}) const;
  // As Find, for the files the build puts in the folders (sounds, word voices), which do not
  // come and go while the game runs: the file system is asked once per path and extension
  // list, and the answer, found or missing, is remembered.
  std::optional<std::filesystem::path> Locate(const std::string& path,
                                              const std::vector<std::string>& extensions) const;
  std::optional<std::string> ReadText(const std::string& path) const;

 private:
  std::vector<std::filesystem::path> _folders;
  mutable std::unordered_map<std::string, std::optional<std::filesystem::path>> _located;
};

class Resources {
 public:
  // A text asset ("WordList.xml"); nullopt (logged) when it does not exist.
  static std::optional<std::string> LoadText(const std::string& path);
  static std::optional<std::filesystem::path> Find(const std::string& path,
                                                   const std::vector<std::string>& extensions);
};

}  // namespace eng
