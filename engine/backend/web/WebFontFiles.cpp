// The fonts of a web page: subsets of the desktop's fonts made by the build (the characters
// of Latin, Hangul and the game's own texts), inside the page's package.
#include <filesystem>

#include "engine/backend/sdl/FontFiles.h"

namespace eng {
namespace {

struct Shipped {
  const char* pattern;
  const char* file;
  const char* family;
};

constexpr const char* kFontFolder = QM_WEB_ASSETS "/fonts/";
constexpr Shipped kShipped[] = {
    {"Noto Sans CJK KR", "NotoSansCJKkr-Regular.otf", "Noto Sans CJK KR"},
    {"Noto Sans CJK KR:bold", "NotoSansCJKkr-Bold.otf", "Noto Sans CJK KR"},
    {"DejaVu Sans", "DejaVuSans.ttf", "DejaVu Sans"},
    {"DejaVu Sans:bold", "DejaVuSans-Bold.ttf", "DejaVu Sans"},
};

}  // namespace

std::vector<std::optional<FontFile>> FindFontFiles(const std::vector<std::string>& patterns) {
  std::vector<std::optional<FontFile>> found;
  for (const std::string& pattern : patterns) {
    std::optional<FontFile> match;
    for (const Shipped& shipped : kShipped) {
      const std::string file = std::string(kFontFolder) + shipped.file;
      std::error_code ec;
      if (pattern == shipped.pattern && std::filesystem::is_regular_file(file, ec)) {
        match = FontFile{file, 0, shipped.family};
      }
    }
    found.push_back(std::move(match));
  }
  return found;
}

}  // namespace eng
