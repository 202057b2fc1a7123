/*
 * Turns a resource path into a file by trying the folders in the order they were added, and reads
 * text files whole. Find asks the disk on each call, while Locate keeps its answers, misses
 * included, until Add clears them. ReadText goes through Find, so it notices files that appear
 * later. The static calls use the current engine's folders.
 */
#include "engine/services/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

std::optional<std::filesystem::path> ResourceFolders::Find(
    const std::string& path, const std::vector<std::string>& extensions) const {
  // Paths are the game's own constants; refuse anything that would climb out of a folder.
  if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) {
    return std::nullopt;
  }
  for (const auto& folder : _folders) {
    if (extensions.empty()) {
      auto p = folder / path;
      if (std::filesystem::is_regular_file(p)) return p;
      continue;
    }
    // Folder order outranks extension order: with .ogg before .wav, a .wav in the first folder
    // beats an .ogg in the second.
    for (const auto& ext : extensions) {
      auto p = folder / (path + ext);
      if (std::filesystem::is_regular_file(p)) return p;
    }
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> ResourceFolders::Locate(
    const std::string& path, const std::vector<std::string>& extensions) const {
  std::string key = path;
  // The zero byte separates the parts, so "a" with ".b" and "a.b" with no extension get different
  // keys.
  for (const auto& ext : extensions) key += '\0' + ext;
  auto it = _located.find(key);
  if (it == _located.end()) it = _located.emplace(std::move(key), Find(path, extensions)).first;
  return it->second;
}

std::optional<std::string> ResourceFolders::ReadText(const std::string& path) const {
  auto file = Find(path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  auto text = Engine::Current().GetResources().ReadText(path);
  if (!text) Log::Error("Text asset '{}' not found", path);
  return text;
}

std::optional<std::filesystem::path> Resources::Find(const std::string& path,
                                                     const std::vector<std::string>& extensions) {
  return Engine::Current().GetResources().Find(path, extensions);
}

}  // namespace eng
