// The SDL parts of the device services, the desktop's and a web page's alike: the preferred
// languages (in a page, the browser's), and which characters the fonts lack.
#include <SDL.h>

#include <set>

#include "engine/backend/Backends.h"
#include "engine/backend/sdl/FontStack.h"
#include "engine/ui/Utf8.h"

namespace eng {

std::vector<std::string> PreferredLocales() {
  std::vector<std::string> found;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return found;
  for (const SDL_Locale* l = locales; l->language; ++l) {
    std::string name = l->language;
    if (l->country) name += std::string("_") + l->country;
    found.push_back(std::move(name));
  }
  SDL_free(locales);
  return found;
}

std::u32string CharactersWithoutGlyph(std::string_view text) {
  static const FontStack fonts;
  std::u32string missing;
  std::set<char32_t> seen;
  for (size_t pos = 0; pos < text.size();) {
    const utf8::CodePoint cp = utf8::DecodeAt(text, pos);
    pos += cp.length ? cp.length : 1;
    if (cp.value == '\n' || cp.value == ' ' || !seen.insert(cp.value).second) continue;
    if (!fonts.HasGlyph(cp.value)) missing.push_back(cp.value);
  }
  return missing;
}

}  // namespace eng
