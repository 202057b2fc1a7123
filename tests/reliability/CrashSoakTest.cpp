// The crash soak: scripted sessions of the game (tests/soak/sessions) played in a child
// process on one data folder, each killed with SIGKILL at a random moment. After every kill:
// the database passes SQLite's integrity check, the store opens as it is (nothing moved
// aside), every value committed before the kill holds (the child records each set and each
// commit as it happens, tests/soak/SoakChild.cpp), and the next start plays on. The number of
// kills is QM_SOAK_KILLS (10 by default; tools/soak.sh runs 100), the random moments follow
// QM_SOAK_SEED when it is set (the seed of a run is printed, so that a run can be repeated).
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/services/PrefStore.h"
#include "support/LocalHttpServer.h"
#include "game/core/SaveDocument.h"
#include "game/core/PlayerKeys.h"
#include "game/scenes/GameDataSaveScene.h"
#include "support/TestServer.h"
#include "tests/reliability/ChildProcess.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// --- what the child recorded ---

struct Entry {
  char type = 0;  // i, f, s
  std::string text;
  bool operator==(const Entry&) const = default;
};

// A key's history as the record tells it: the last value committed, and the sets made after
// that commit (any of which may have reached the disk just before the kill, unrecorded).
struct History {
  std::optional<Entry> committed;
  std::vector<Entry> laterSets;
};

std::string Unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
  }
  return out;
}

// Reads the record; a cut last line (the kill fell inside its write) is passed over.
std::map<std::string, History> ReadRecord(const fs::path& file, size_t* lines) {
  std::map<std::string, History> keys;
  const std::string text = ChildProcess::ReadFile(file);
  size_t start = 0;
  *lines = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string_view line(text.data() + start, end - start);
    const size_t a = line.find('\t');
    const size_t b = line.find('\t', a + 1);
    const size_t c = line.find('\t', b + 1);
    if (a != 1 || b == std::string_view::npos || c != b + 2) {
      ADD_FAILURE() << "a malformed record line: " << line.substr(0, 80);
      continue;
    }
    ++*lines;
    const std::string key = Unescaped(line.substr(a + 1, b - a - 1));
    Entry entry{line[b + 1], Unescaped(line.substr(c + 1))};
    History& history = keys[key];
    if (line[0] == 'C') {
      history.committed = std::move(entry);
      history.laterSets.clear();
    } else {
      history.laterSets.push_back(std::move(entry));
    }
  }
  return keys;
}

std::optional<Entry> Stored(const eng::PrefStore& store, const std::string& key) {
  const auto type = store.TypeOf(key);
  if (!type) return std::nullopt;
  const char letter = *type == eng::PrefStore::Type::Int     ? 'i'
                      : *type == eng::PrefStore::Type::Float ? 'f'
                                                             : 's';
  return Entry{letter, *store.TextOf(key)};
}

std::string Shown(const std::optional<Entry>& entry) {
  if (!entry) return "absent";
  std::string text = entry->text.size() > 60 ? entry->text.substr(0, 60) + "..." : entry->text;
  return std::string(1, entry->type) + " '" + text + "'";
}

// The keys whose stored value is neither the last one committed nor a later set, each with
// what was found; `committed` counts the keys that had a committed value.
std::vector<std::string> Lost(const eng::PrefStore& store,
                              const std::map<std::string, History>& record, size_t& committed) {
  std::vector<std::string> lost;
  for (const auto& [key, history] : record) {
    const std::optional<Entry> stored = Stored(store, key);
    bool fits = stored == history.committed;
    for (const Entry& set : history.laterSets) fits = fits || stored == set;
    if (history.committed) ++committed;
    if (!fits) {
      lost.push_back(key + ": stored " + Shown(stored) + ", last committed " +
                     Shown(history.committed) + ", " + std::to_string(history.laterSets.size()) +
                     " later set(s)");
    }
  }
  return lost;
}

// --- the sessions ---

// A session is a start (first or later) and what is played from the lobby on, each a script
// of tests/soak/sessions; a play may store values before the start (its prelude), start in a
// scene of its own, need an installed store (else a battle session is played), prepare the
// world before it runs and check the store after a kill (a purchase or a restore: whole or
// absent). A new play is a script and one row of Plays().
class CrashSoak;
struct Play {
  const char* script;
  const char* prelude = nullptr;  // a script of set pref lines, before the start
  const char* scene = nullptr;    // started in this scene instead of the boot scene
  bool needsInstall = false;
  std::function<void(CrashSoak&, const fs::path& data, int run)> prepare = {};
  // Further checks of the store after a kill; an empty text when all is well.
  std::function<std::string(CrashSoak&, const eng::PrefStore&)> check = {};
};

std::string SessionFile(const char* name) {
  return ChildProcess::ReadFile(fs::path(QM_SOAK_SESSIONS) / name);
}

std::string SessionScript(bool firstStart, const Play& play) {
  std::string script = play.prelude ? SessionFile(play.prelude) : "";
  if (!play.scene) script += SessionFile(firstStart ? "start-first.qms" : "start-later.qms");
  return script + SessionFile(play.script);
}

std::optional<int> IntOf(const eng::PrefStore& store, const char* key) {
  if (store.TypeOf(key) != eng::PrefStore::Type::Int) return std::nullopt;
  return store.GetInt(key);
}

int KillCount() {
  const char* text = std::getenv("QM_SOAK_KILLS");
  return text ? std::max(1, std::atoi(text)) : 10;
}

unsigned SoakSeed() {
  const char* text = std::getenv("QM_SOAK_SEED");
  return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : std::random_device()();
}

class CrashSoak : public ::testing::Test {
 protected:
  CrashSoak() {
    // The web has no newer word list: every download ends at once as missing. The backup
    // server is the real one, in this process.
    std::string why;
    auto place = qmtest::NewStorePlace(qmtest::Backend::Sqlite, &why);
    backup = std::make_unique<qmtest::TestServer>(std::move(*place));
    const std::string url = server.Url("/absent.txt");
    config = folder.Write(
        "web.toml", "[web]\nversion_url = \"" + url + "\"\nwordlist_url = \"" + url +
                        "\"\npost_url = \"" + url + "\"\n[backup]\nbase_url = \"http://127.0.0.1:" +
                        std::to_string(backup->Port()) + "/\"\n");
  }

  fs::path Data() const { return folder.Path() / "data"; }
  fs::path Record() const { return folder.Path() / "events.tsv"; }

  std::unique_ptr<ChildProcess> Start(const fs::path& data, const fs::path& record,
                                      const std::string& script, int run,
                                      const char* scene = nullptr) {
    const fs::path file = folder.Write("session.qms", script);
    ChildProcess::Options options;
    options.environment = {{"QM_SOAK_EVENTS", record.string()}};
    options.output = folder.Path() / "child.log";
    std::vector<std::string> arguments = {"--headless", "--data-dir", data.string(), "--config",
                                          config.string(), "--seed", std::to_string(run),
                                          "--now", "2026-12-01T10:00:00", "--script",
                                          file.string()};
    if (scene) arguments.insert(arguments.end(), {"--scene", scene});
    return std::make_unique<ChildProcess>(QM_SOAK_CHILD_EXE, arguments, options);
  }

  static bool Installed(const fs::path& data) {
    if (!fs::exists(data / eng::PrefStore::kFileName)) return false;
    eng::PrefStore::OpenResult result;
    auto store = eng::PrefStore::Open(data, &result);
    return store && store->HasKey("Install");
  }
  bool Installed() const { return Installed(Data()); }

 public:
  // --- the plays ---

  static constexpr const char* kBackupId = "SoakPlayer1";
  static constexpr const char* kBackupPassword = "soakpw123";

  // Puts on the backup server a backup of the player state of `data` whose gold and rubies
  // are this run's own, so that a restore of it can be told from the state before it.
  void UploadBackup(const fs::path& data, int run) {
    restoreGold = 500'000 + run;
    restoreRubies = 1'000 + run;
    auto store = eng::PrefStore::Open(data, nullptr);
    ASSERT_TRUE(store);
    std::string document = std::string(SaveDocument::kDeclarationLine) + "\n" +
                           std::string(SaveDocument::kRowsLine) + "\n" +
                           SaveDocument::HeaderLine("com.example.quillmoor", "2026-12-01") + "\n";
    for (const keys::KeyInfo& key : keys::KeyTable()) {
      if (!key._backedUp) continue;
      keys::Value value = key._whenAbsent;
      if (key._name == "MyGold") {
        value = restoreGold;
      } else if (key._name == "MyRuby") {
        value = restoreRubies;
      } else if (store->TypeOf(key._name) == key._type) {
        value = key._type == keys::Type::Int     ? keys::Value(store->GetInt(key._name))
                : key._type == keys::Type::Float ? keys::Value(store->GetFloat(key._name))
                                                 : keys::Value(store->GetString(key._name));
      }
      document += SaveDocument::DataLine(key._name, SaveDocument::FormatLetter(key._type),
                                         SaveDocument::ValueText(value)) +
                  "\n";
    }
    document += SaveDocument::kEndLine;
    qmtest::GameClient client(backup->Port());
    ASSERT_EQ(client.Upload(kBackupId, kBackupPassword, document).body, "Uploaded!");
  }

  std::vector<Play> Plays() {
    return {
        {.script = "battles.qms"},
        {"purchase.qms", "purchase.prelude.qms", nullptr, true, nullptr,
         [](CrashSoak&, const eng::PrefStore& store) -> std::string {
           // The hero and its price together, or neither.
           const auto gold = IntOf(store, "MyGold");
           const auto hero = IntOf(store, "Hero_1");
           if (gold != 100'000 && gold != 99'000) return "";
           if ((gold == 99'000) != (hero == 1)) {
             return fmt::format("the purchase is half saved: gold {}, hero 1 at level {}",
                                gold.value_or(-1), hero.value_or(-1));
           }
           return "";
         }},
        {"restore.qms", nullptr, kGameDataSaveSceneName, true,
         [](CrashSoak& soak, const fs::path& data, int run) { soak.UploadBackup(data, run); },
         [](CrashSoak& soak, const eng::PrefStore& store) -> std::string {
           // The backup's gold and rubies together, or neither.
           const bool gold = IntOf(store, "MyGold") == soak.restoreGold;
           const bool rubies = IntOf(store, "MyRuby") == soak.restoreRubies;
           if (gold != rubies) {
             return fmt::format("the restore is half written: gold {}, rubies {}", gold, rubies);
           }
           return "";
         }},
    };
  }

  int restoreGold = 0, restoreRubies = 0;

 protected:

  // SQLite's full integrity check of the file as the kill left it.
  static std::string IntegrityOf(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW) {
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      } else {
        verdict = sqlite3_errmsg(db);
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return verdict;
  }

  // Everything a kill must leave whole; counts the committed values checked.
  void Verify(const Play& play, const std::string& when) {
    SCOPED_TRACE(when);
    const fs::path file = Data() / eng::PrefStore::kFileName;
    if (!fs::exists(file)) {
      size_t lines = 0;
      for (const auto& [key, history] : ReadRecord(Record(), &lines)) {
        EXPECT_FALSE(history.committed) << key << " was committed, and there is no store";
      }
      return;
    }
    ASSERT_EQ(IntegrityOf(file), "ok");
    eng::PrefStore::OpenResult result;
    auto store = eng::PrefStore::Open(Data(), &result);
    ASSERT_TRUE(store) << result.message;
    ASSERT_EQ(result.status, eng::PrefStore::OpenResult::Status::Opened) << result.message;
    size_t lines = 0;
    for (const std::string& lost : Lost(*store, ReadRecord(Record(), &lines), checked)) {
      ADD_FAILURE() << lost;
    }
    if (play.check) {
      EXPECT_EQ(play.check(*this, *store), "");
    }
  }

  LocalHttpServer server;
  std::unique_ptr<qmtest::TestServer> backup;
  TempFolder folder;
  fs::path config;
  size_t checked = 0;
};

// The soak's judge is not blind: a whole session's record matches its store, and a committed
// value changed behind the game's back, or removed, is reported.
TEST_F(CrashSoak, TheRecordTellsALostValue) {
  eng::Log::SetQuiet(true);
  auto child = Start(Data(), Record(), SessionScript(true, Plays()[0]), 1);
  ASSERT_EQ(child->Wait(120s), 0) << ChildProcess::ReadFile(folder.Path() / "child.log");
  size_t lines = 0, committed = 0;
  const auto record = ReadRecord(Record(), &lines);
  {
    auto store = eng::PrefStore::Open(Data(), nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(Lost(*store, record, committed), std::vector<std::string>());
    EXPECT_GT(committed, 500u) << "a first start commits every key of the player state";
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((Data() / eng::PrefStore::kFileName).c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE prefs SET value = value + 1 WHERE key = 'MyGold';"
                         "DELETE FROM prefs WHERE key = 'Stage_0';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto store = eng::PrefStore::Open(Data(), nullptr);
  ASSERT_TRUE(store);
  const std::vector<std::string> lost = Lost(*store, record, committed);
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_TRUE(lost[0].starts_with("MyGold: stored i '")) << lost[0];
  EXPECT_TRUE(lost[1].starts_with("Stage_0: stored absent, last committed i '")) << lost[1];
  eng::Log::SetQuiet(false);
}

TEST_F(CrashSoak, KilledSessionsLoseNothingAndTheNextStartPlaysOn) {
  eng::Log::SetQuiet(true);
  const int kills = KillCount();
  const unsigned seed = SoakSeed();
  std::mt19937 random(seed);
  std::printf("crash soak: %d kills, seed %u (QM_SOAK_SEED repeats a run)\n", kills, seed);
  const std::vector<Play> plays = Plays();

  // How long each play runs here when nothing stops it (on a scratch folder: a first start
  // with the battles, then the others): its kills fall within that time.
  std::vector<double> seconds;
  const fs::path scratch = folder.Path() / "calibration";
  for (size_t p = 0; p < plays.size(); ++p) {
    const Play& play = plays[p];
    if (play.prepare) play.prepare(*this, scratch, 0);
    const bool first = !Installed(scratch);
    const auto begin = std::chrono::steady_clock::now();
    auto child = Start(scratch, folder.Path() / "calibration.tsv", SessionScript(first, play), 0,
                       play.scene);
    ASSERT_EQ(child->Wait(120s), 0) << play.script << ":\n"
                                    << ChildProcess::ReadFile(folder.Path() / "child.log");
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  {
    // The plays did what they play: a hero bought, then a backup restored whole.
    auto store = eng::PrefStore::Open(scratch, nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(IntOf(*store, "Hero_1"), 1);
    EXPECT_EQ(IntOf(*store, "MyGold"), restoreGold);
    EXPECT_EQ(IntOf(*store, "MyRuby"), restoreRubies);
  }

  int killed = 0, completed = 0, run = 1;
  std::map<std::string, int> killsOf;
  for (; killed < kills && run <= 4 * kills; ++run) {
    const bool first = !Installed();
    size_t p = static_cast<size_t>(run) % plays.size();
    if (first && plays[p].needsInstall) p = 0;
    const Play& play = plays[p];
    if (play.prepare) play.prepare(*this, Data(), run);
    if (HasFatalFailure()) return;
    std::uniform_real_distribution<double> moment(0, seconds[p] * 1.1);
    const auto delay = std::chrono::duration<double>(moment(random));
    auto child = Start(Data(), Record(), SessionScript(first, play), run, play.scene);
    std::optional<int> status =
        child->Wait(std::chrono::duration_cast<std::chrono::milliseconds>(delay));
    if (!status) {
      child->Kill(SIGKILL);
      status = child->Wait(10s);
      ASSERT_TRUE(status);
    }
    // A run may also end by itself in the moment before its kill.
    if (*status == 128 + SIGKILL) {
      ++killed;
      ++killsOf[play.script];
    } else {
      ASSERT_EQ(status, 0) << "run " << run << " ("
                           << (first ? "first start" : "later start") << ", " << play.script
                           << ") ended by itself with status " << *status << ":\n"
                           << ChildProcess::ReadFile(folder.Path() / "child.log");
      ++completed;
    }
    Verify(play, "after run " + std::to_string(run) + " (" + play.script +
                     (first ? ", first start" : "") + "), killed after " +
                     std::to_string(delay.count()) + " s");
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(killed, kills) << "too many runs ended before their kill";

  // The next start plays a whole session.
  auto child = Start(Data(), Record(), SessionScript(!Installed(), plays[0]), run);
  EXPECT_EQ(child->Wait(120s), 0) << ChildProcess::ReadFile(folder.Path() / "child.log");
  Verify(plays[0], "after the last, whole session");
  std::string perPlay;
  for (size_t p = 0; p < plays.size(); ++p) {
    perPlay += fmt::format("{}{} {} kills ({:.2f} s a session)", p ? ", " : "", plays[p].script,
                           killsOf[plays[p].script], seconds[p]);
  }
  std::printf("crash soak: %d kills survived (%s), %d runs ended by themselves, %zu committed "
              "values checked; 0 failures unless reported above\n",
              killed, perPlay.c_str(), completed, checked);
  eng::Log::SetQuiet(false);
}

}  // namespace
}  // namespace qm::test
