#pragma once
// Where the font files the text is drawn with are: found through fontconfig on the desktop
// (FontFilesFontconfig.cpp), the subsets shipped inside the page in the browser
// (engine/backend/web/WebFontFiles.cpp).
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct FontFile {
  std::string file;
  int index = 0;       // the face within a collection file
  std::string family;  // the family the file holds, which may differ from the one asked for
};

// The best file for each pattern ("Noto Sans CJK KR", "DejaVu Sans:bold"), in their order;
// nullopt where there is none.
std::vector<std::optional<FontFile>> FindFontFiles(const std::vector<std::string>& patterns);

}  // namespace eng
