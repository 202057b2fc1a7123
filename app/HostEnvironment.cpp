/*
 * Turns environment variables into the data folder, the asset folders and the English name of the
 * device language. Variables are read through a replaceable lookup function, and Get treats an
 * empty value as unset, so a search moves on to its next source. A value passed in as chosen skips
 * the search for the data folder or the language. SystemLanguage hands the first locale it finds
 * to LanguageOfLocale, which cuts it down to a language code and looks that up in a fixed table.
 */
#include "app/HostEnvironment.h"

#include <cctype>
#include <cstdlib>

#include "engine/backend/Backends.h"

namespace qm {
namespace {

struct Language {
  std::string_view code;  // ISO 639-1
  std::string_view name;
};

// Codes are lower case and compared whole, so a three-letter code such as "fil" does not match
// "fi".
constexpr Language kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},   {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fi", "Finnish"},   {"fo", "Faroese"},    {"fr", "French"},
    {"he", "Hebrew"},     {"hi", "Hindi"},     {"hu", "Hungarian"},  {"id", "Indonesian"},
    {"is", "Icelandic"},  {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"nb", "Norwegian"},  {"nl", "Dutch"},
    {"nn", "Norwegian"},  {"no", "Norwegian"}, {"pl", "Polish"},     {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},   {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"sv", "Swedish"},    {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

constexpr std::string_view kDefaultLanguage = "English";

}  // namespace

HostEnvironment::HostEnvironment()
    : _lookup([](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
      }),
      _preferred(eng::PreferredLocales) {}

HostEnvironment::HostEnvironment(Lookup lookup, Preferred preferred)
    : _lookup(std::move(lookup)), _preferred(std::move(preferred)) {}

std::optional<std::string> HostEnvironment::Get(const std::string& name) const {
  auto value = _lookup(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::optional<std::filesystem::path> HostEnvironment::DataFolder(
    const std::optional<std::filesystem::path>& chosen) const {
  if (chosen) return chosen;
  // A relative path fails this test and the search moves on to HOME, as if the variable were
  // unset.
  if (auto xdg = Get("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / "quillmoor";
  }
  if (auto home = Get("HOME")) {
    return std::filesystem::path(*home) / ".local" / "share" / "quillmoor";
  }
  return std::nullopt;
}

eng::ResourceFolders HostEnvironment::AssetFolders() const {
  eng::ResourceFolders folders;
  if (auto assets = Get("QUILLMOOR_ASSETS")) folders.Add(*assets);
  folders.Add(QM_BUILD_ASSETS);
  folders.Add(QM_SOURCE_ASSETS);
  return folders;
}

std::string HostEnvironment::SystemLanguage(const std::optional<std::string>& chosen) const {
  if (chosen) return LanguageOfLocale(*chosen);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first variable that is not empty decides, even when its language is unknown: LC_ALL=C
    // with LANG=ko_KR gives English, not Korean.
    if (auto locale = Get(name)) return LanguageOfLocale(*locale);
  }
  // The two-argument constructor may leave this function empty, and calling an empty std::function
  // throws.
  if (_preferred) {
    const std::vector<std::string> preferred = _preferred();
    if (!preferred.empty()) return LanguageOfLocale(preferred.front());
  }
  return std::string(kDefaultLanguage);
}

std::string HostEnvironment::LanguageOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
  std::string lower;
  // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
  // hence the cast.
  for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& language : kLanguages) {
    if (language.code == lower) return std::string(language.name);
  }
  return std::string(kDefaultLanguage);
}

}  // namespace qm
