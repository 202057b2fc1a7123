#include <fontconfig/fontconfig.h>

#include "engine/backend/sdl/FontFiles.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// What fontconfig picks for a pattern such as "Noto Sans CJK KR:bold".
std::optional<FontFile> FontconfigMatch(FcConfig* config, const std::string& pattern) {
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!wanted) return std::nullopt;
  FcConfigSubstitute(config, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, wanted, &result);
  FcPatternDestroy(wanted);
  if (!found) return std::nullopt;
  FontFile match;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
    match.file = reinterpret_cast<const char*>(file);
  }
  if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch) {
    match.family = reinterpret_cast<const char*>(family);
  }
  FcPatternGetInteger(found, FC_INDEX, 0, &match.index);
  FcPatternDestroy(found);
  if (match.file.empty()) return std::nullopt;
  return match;
}

}  // namespace

std::vector<std::optional<FontFile>> FindFontFiles(const std::vector<std::string>& patterns) {
  std::vector<std::optional<FontFile>> found(patterns.size());
  // A configuration of its own, released once the files are found: only file names are
  // kept, and no state is left behind in fontconfig.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) {
    Log::Error("Text cannot be drawn: fontconfig did not start");
    return found;
  }
  for (size_t i = 0; i < patterns.size(); ++i) found[i] = FontconfigMatch(config, patterns[i]);
  FcConfigDestroy(config);
  return found;
}

}  // namespace eng
