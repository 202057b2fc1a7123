#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when
// the test ends.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qm::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-app-XXXXXX").string();
    _path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  // Writes text to a file in the folder and returns its path.
  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    const auto file = _path / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
  }

 private:
  std::filesystem::path _path;
};

}  // namespace qm::test
