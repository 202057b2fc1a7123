// The game's folders depend in one direction: util at the bottom, core on it, the subsystem
// folders beside each other on core and util, and the scene builders on top. The platform's
// libraries stay behind the engine. These tests read the sources and name the line that
// breaks a rule.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qm {
namespace {

namespace fs = std::filesystem;

fs::path SourceRoot() { return fs::path(QM_SOURCE_ASSETS).parent_path(); }

struct SourceLine {
  std::string file;  // relative to the source root
  int number;
  std::string text;
};

std::vector<SourceLine> GameLines(const std::regex& pattern) {
  std::vector<SourceLine> found;
  const fs::path root = SourceRoot();
  for (const auto& entry : fs::recursive_directory_iterator(root / "game")) {
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (std::regex_search(line, pattern)) {
        found.push_back({fs::relative(entry.path(), root).string(), n, line});
      }
    }
  }
  return found;
}

// The folder of game/ that a relative path is in ("game/lobby/X.h" gives "lobby").
std::string FolderOf(const std::string& path) {
  const size_t start = path.find('/') + 1;
  return path.substr(start, path.find('/', start) - start);
}

TEST(SourceLayoutTest, GameFoldersIncludeOnlyWhatIsBelowThem) {
  const std::set<std::string> bottom{"util"};
  const std::set<std::string> base{"util", "core"};
  const std::set<std::string> subsystems{"battle", "lobby", "events", "minigames", "backup",
                                         "learning"};
  const auto allowed = [&](const std::string& from, const std::string& to) {
    if (from == to || from == "scenes") return true;
    if (from == "util") return false;
    if (from == "core") return bottom.count(to) > 0;
    if (subsystems.count(from)) return base.count(to) > 0;
    return false;  // a folder this rule does not know yet: place it first
  };
  const std::regex include(R"(^\s*#\s*include\s+"(game/[^"]+)\")");
  for (const SourceLine& line : GameLines(include)) {
    std::smatch m;
    std::regex_search(line.text, m, include);
    const std::string from = FolderOf(line.file), to = FolderOf(m[1].str());
    EXPECT_TRUE(allowed(from, to)) << line.file << ":" << line.number << " (" << from
                                   << " may not include " << to << "): " << line.text;
  }
}

TEST(SourceLayoutTest, TheGameSeesNoPlatformLibrary) {
  const std::regex platform(
      R"(^\s*#\s*include\s+<(SDL|curl/|sqlite3|openssl/|toml\+\+|libnotify/|glib))");
  for (const SourceLine& line : GameLines(platform)) {
    ADD_FAILURE() << line.file << ":" << line.number << " reaches past the engine: " << line.text;
  }
}

// Every stored value is read and written through the typed keys, so a key's name and type
// are spelled in one place.
TEST(SourceLayoutTest, TheGameReachesTheStoreOnlyThroughItsTypedKeys) {
  const std::set<std::string> keyFiles{"game/core/PlayerKeys.h", "game/core/PlayerKeys.cpp"};
  const std::regex raw(R"(\bPrefs::|GetStore\(|engine/services/PrefStore\.h)");
  for (const SourceLine& line : GameLines(raw)) {
    if (keyFiles.count(line.file)) continue;
    ADD_FAILURE() << line.file << ":" << line.number
                  << " reaches the store past the typed keys: " << line.text;
  }
}

// Gold, rubies and energy change in one place, so every change is bounded and stored alike.
TEST(SourceLayoutTest, CurrenciesChangeOnlyThroughTheWallet) {
  // The key list declares them; the first-run creation writes their starting amounts.
  const std::set<std::string> owners{"game/core/PlayerKeys.h", "game/core/Wallet.cpp",
                                     "game/core/InstallMgr.cpp"};
  const std::regex currency(R"(\bkeys::k(MyGold|MyRuby|UserAp)\b)");
  for (const SourceLine& line : GameLines(currency)) {
    if (owners.count(line.file)) continue;
    ADD_FAILURE() << line.file << ":" << line.number << " changes a currency past the wallet: "
                  << line.text;
  }
}

}  // namespace
}  // namespace qm
