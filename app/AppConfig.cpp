#include "app/AppConfig.h"

#include <fmt/format.h>

#include <toml++/toml.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace qm {
namespace {

struct Setting {
  const char* key;
  const char* value;
};

// Where the web data files and the backup service are by default: a local test server for
// the desktop build; beside the page, on its own origin, for the web build (its CMake sets
// these to relative addresses).
#ifndef QM_DEFAULT_WEB_DATA
#define QM_DEFAULT_WEB_DATA "http://127.0.0.1:8080/"
#endif
#ifndef QM_DEFAULT_BACKUP
#define QM_DEFAULT_BACKUP "http://127.0.0.1:8090/"
#endif

// Every configuration value the game reads, with its compiled-in default. The shared key is
// a setting like the others; no code path logs configuration values.
constexpr Setting kDefaults[] = {
    {"app.version", QM_VERSION},
    {"app.id", "com.example.quillmoor"},
    {"web.version_url", QM_DEFAULT_WEB_DATA "LoadData_QMDV.txt"},
    {"web.wordlist_url", QM_DEFAULT_WEB_DATA "LoadData_QMDD.txt"},
    {"web.post_url", QM_DEFAULT_WEB_DATA "LoadData_QuillmoorWords.txt"},
    {"backup.base_url", QM_DEFAULT_BACKUP},
    {"backup.shared_key", "qmdk"},
    // The game service: our backup server's when a base URL is set, else the local stand-in
    // in the data folder. The ids of its leaderboards and achievements, and the saved game.
    {"game_service.base_url", ""},
    {"game_service.leaderboard_a", "infinitedungeon_a_high_score"},
    {"game_service.leaderboard_b", "infinitedungeon_b_high_score"},
    {"game_service.leaderboard_c", "infinitedungeon_c_high_score"},
    {"game_service.leaderboard_d", "infinitedungeon_d_high_score"},
    {"game_service.achievement_clear_1", "dungeon_clear_1_time"},
    {"game_service.achievement_clear_5", "dungeon_clear_5_time"},
    {"game_service.achievement_clear_10", "dungeon_clear_10_time"},
    {"game_service.achievement_clear_50", "dungeon_clear_50_time"},
    {"game_service.achievement_clear_100", "dungeon_clear_100_time"},
    {"game_service.save_name", "game_save_name"},
    {"store.android_page", "https://play.google.com/store/apps/details"},
    {"store.ios_page", "https://apps.apple.com/app/quillmoor"},
    {"store.android_publisher", "https://play.google.com/store/apps/developer?id=Brasswick"},
    {"store.ios_publisher", "https://apps.apple.com/developer/brasswick"},
    {"support.mail", "support@quillmoor.example"},
    {"ads.app_id", "local-app"},
    {"ads.banner_id", "local-banner"},
    {"ads.banner_b_id", "local-banner-b"},
    {"ads.interstitial_id", "local-interstitial"},
    {"ads.rewarded_video_id", "local-rewarded-video"},
    {"ads.game_id", "local-game"},  // the second network's
    // How the local stand-in's two networks behave: ready, nothing_loaded or fails.
    {"ads.local_first", "ready"},
    {"ads.local_second", "ready"},
};

// The text form of a single TOML value; nullopt for arrays and tables.
std::optional<std::string> TextOf(const toml::node& node) {
  if (auto s = node.value_exact<std::string>()) return *s;
  if (auto b = node.value_exact<bool>()) return *b ? "true" : "false";
  if (auto i = node.value_exact<int64_t>()) return fmt::format("{}", *i);
  if (auto d = node.value_exact<double>()) return fmt::format("{}", *d);
  if (node.is_date() || node.is_time() || node.is_date_time()) {
    std::ostringstream out;
    node.visit([&](auto&& v) { out << v; });
    return out.str();
  }
  return std::nullopt;
}

// Collects every value of table under "prefix.key" names.
void Flatten(const toml::table& table, const std::string& prefix, std::string_view source,
             eng::ConfigValues& out) {
  for (auto&& [k, node] : table) {
    const std::string key =
        prefix.empty() ? std::string(k.str()) : prefix + "." + std::string(k.str());
    if (auto* sub = node.as_table()) {
      Flatten(*sub, key, source, out);
      continue;
    }
    auto text = TextOf(node);
    if (!text) {
      eng::Log::Warn("Configuration {}: '{}' is a list, not a single value; ignored", source, key);
      continue;
    }
    if (!AppConfig::IsKnown(key)) {
      eng::Log::Warn("Configuration {}: unknown key '{}'", source, key);
    }
    out.Set(key, std::move(*text));
  }
}

// Where the TOML parser (toml++ 3.3) would ask whether a character beyond ASCII is a blank:
// its table of such blanks is incomplete, and for many characters (é, ü, Cyrillic, kana and
// more) that question is undefined behaviour. TOML allows such characters only in strings
// and comments; inside a multi-line basic string the parser still asks it of the character
// after a backslash and of the first one after the blanks that a line-ending backslash
// skips. A quote opens a string only where a key part or a value begins (a key part at the
// start of a line or after ".", "[", "{" or ","; a value after "=", or "[", "," or a line break in a list);
// elsewhere it is part of a malformed token, which the parser reads on before it refuses it. The offset of the first character in such a place and
// what is wrong there, or nullopt when there is none. Text that is not TOML is otherwise left
// to the parser to refuse.
struct Misplaced {
  size_t offset;
  const char* what;
};

std::optional<Misplaced> NonAsciiOutsideText(std::string_view toml) {
  auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  auto at = [&](size_t i, std::string_view token) { return toml.substr(i, token.size()) == token; };
  enum class In { Toml, Comment, Basic, MultiBasic, Literal, MultiLiteral };
  In in = In::Toml;
  char last = '\n';    // the last character outside strings and comments that is not a blank
  bool value = false;  // a value is read (else a key)
  std::string nest;    // the open brackets: '[' a list, '{' an inline table, 'H' a table name
  size_t i = at(0, "\xef\xbb\xbf") ? 3 : 0;  // a byte-order mark is not part of the text
  for (; i < toml.size(); ++i) {
    const char c = toml[i];
    switch (in) {
      case In::Toml: {
        const std::string_view openers = value ? "\n=[," : "\n.[{,";
        const bool opens = openers.find(last) != std::string_view::npos;
        // Inside a value's token "=", "[" and "{" are part of the token (the parser reads a
        // token on to a blank, "]", "}", "," or "#").
        const bool inToken = value && !opens && (c == '=' || c == '[' || c == '{');
        if (inToken) {
        } else if (c == '=') {
          value = true;
        } else if (c == '[') {
          nest += !value && last == '\n' ? 'H' : '[';
          value = nest.back() == '[';
        } else if (c == '{') {
          nest += '{';
          value = false;
        } else if (c == ',') {
          value = nest.empty() || nest.back() != '{';
        } else if ((c == ']' || c == '}') && !nest.empty()) {
          value = nest.back() != 'H';
          nest.pop_back();
        } else if (c == '\n') {
          value = !nest.empty() && nest.back() == '[';
        }
        if (c == '#') {
          in = In::Comment;
        } else if (opens && at(i, "\"\"\"")) {
          in = In::MultiBasic;
          i += 2;
        } else if (opens && c == '"') {
          in = In::Basic;
        } else if (opens && at(i, "'''")) {
          in = In::MultiLiteral;
          i += 2;
        } else if (opens && c == '\'') {
          in = In::Literal;
        } else if (!ascii(c)) {
          return Misplaced{i, "a character beyond ASCII outside a string or comment"};
        }
        if (c == '\n' || !blank(c)) last = in != In::Toml ? '"' : inToken ? 'x' : c;
        break;
      }
      case In::Comment:
        if (c == '\n') {
          in = In::Toml;
          last = '\n';
          value = !nest.empty() && nest.back() == '[';
        }
        break;
      case In::Basic:
        if (c == '\\') {
          ++i;
        } else if (c == '"' || c == '\n') {
          in = In::Toml;
          last = c;
        }
        break;
      case In::MultiBasic:
        if (at(i, "\"\"\"")) {
          in = In::Toml;
          last = '"';
          i += 2;
        } else if (c == '\\' && i + 1 < toml.size()) {
          size_t next = i + 1;
          if (blank(toml[next])) {
            while (next < toml.size() && blank(toml[next])) ++next;
            if (next < toml.size() && !ascii(toml[next])) {
              return Misplaced{next, "a character beyond ASCII after a line-ending backslash "
                                     "(write it as an escape, \\uXXXX)"};
            }
            i = next - 1;
          } else if (!ascii(toml[next])) {
            return Misplaced{next, "a character beyond ASCII after a backslash"};
          } else {
            i = next;
          }
        }
        break;
      case In::Literal:
        if (c == '\'' || c == '\n') {
          in = In::Toml;
          last = c;
        }
        break;
      case In::MultiLiteral:
        if (at(i, "'''")) {
          in = In::Toml;
          last = '"';
          i += 2;
        }
        break;
    }
  }
  return std::nullopt;
}

}  // namespace

eng::ConfigValues AppConfig::Defaults() {
  eng::ConfigValues values;
  for (const auto& s : kDefaults) values.Set(s.key, s.value);
  return values;
}

bool AppConfig::IsKnown(std::string_view key) {
  for (const auto& s : kDefaults) {
    if (key == s.key) return true;
  }
  return false;
}

bool AppConfig::LoadFile(const std::filesystem::path& file, eng::ConfigValues& values,
                         std::string* error) {
  std::error_code ec;
  std::ifstream in(file, std::ios::binary);
  if (!std::filesystem::is_regular_file(file, ec) || !in) {
    if (error) *error = "cannot read the configuration file " + file.string();
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return LoadText(text, file.string(), values, error);
}

bool AppConfig::LoadText(std::string_view toml, std::string_view sourceName,
                         eng::ConfigValues& values, std::string* error) {
  // TOML is UTF-8; the parser is only given text that is.
  if (const size_t bad = eng::utf8::InvalidAt(toml); bad != std::string_view::npos) {
    const auto line = std::count(toml.begin(), toml.begin() + static_cast<long>(bad), '\n') + 1;
    if (error) {
      *error = fmt::format("{}: line {}: the file is not valid UTF-8 (byte {} of the file)",
                           sourceName, line, bad);
    }
    return false;
  }
  if (const auto misplaced = NonAsciiOutsideText(toml)) {
    const auto line =
        std::count(toml.begin(), toml.begin() + static_cast<long>(misplaced->offset), '\n') + 1;
    if (error) {
      *error = fmt::format("{}: line {}: {} (byte {} of the file)", sourceName, line,
                           misplaced->what, misplaced->offset);
    }
    return false;
  }
  try {
    toml::table table = toml::parse(toml, sourceName);
    Flatten(table, "", sourceName, values);
    return true;
  } catch (const toml::parse_error& e) {
    std::ostringstream out;
    out << e;
    if (error) *error = out.str();
    return false;
  }
}

}  // namespace qm
