// The built game started headless on bad stores, one row each: what it says, its exit status
// and what is left of the data folder. A run as the superuser starts the game as "nobody",
// so that the permission rows bind it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/TempFolder.h"
#include "engine/services/PrefStore.h"
#include "support/LocalHttpServer.h"
#include "support/OtherProgram.h"
#include "tests/reliability/ChildProcess.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Reply = LocalHttpServer::Reply;

// Every file of a folder with its bytes, but for the empty lock file by which a running game
// holds the folder (made by any start).
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().filename() != "prefs.lock") {
      files[entry.path().filename().string()] = ChildProcess::ReadFile(entry.path());
    }
  }
  return files;
}

class BadStores : public ::testing::Test {
 public:
  BadStores() {
    fs::permissions(folder.Path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    server.Serve("/hang.txt", Reply::Hang());
    const std::string url = server.Url("/absent.txt");
    config = folder.Write("web.toml", "[web]\nversion_url = \"" + url + "\"\nwordlist_url = \"" +
                                          url + "\"\npost_url = \"" + url + "\"\n");
    const std::string hang = server.Url("/hang.txt");
    slowConfig = folder.Write("slow.toml", "[web]\nversion_url = \"" + hang +
                                               "\"\nwordlist_url = \"" + hang +
                                               "\"\npost_url = \"" + hang + "\"\n");
  }

  fs::path Data() const { return folder.Path() / "data"; }
  fs::path StoreFile() const { return Data() / eng::PrefStore::kFileName; }

  // The game on the data folder with a script; its exit status, its output in `said`.
  int Run(const std::string& script, const fs::path& configFile = {}) {
    const fs::path file = folder.Write("run.qms", script);
    ChildProcess child(QM_QUILLMOOR_EXE,
                       {"--headless", "--data-dir", Data().string(), "--config",
                        (configFile.empty() ? config : configFile).string(), "--script",
                        file.string()},
                       {.environment = {}, .user = UnprivilegedUser(), .output = Output()});
    const std::optional<int> status = child.Wait(60s);
    said = ChildProcess::ReadFile(Output());
    return status.value_or(-1);
  }
  fs::path Output() const { return folder.Path() / "game.log"; }

  // The data folder made for the game's user (the test's own, or "nobody").
  void MakeData() {
    fs::create_directories(Data());
    GiveToPlayer();
  }
  void GiveToPlayer() {
    const auto user = UnprivilegedUser();
    if (!user) return;
    ::chown(Data().c_str(), *user, *user);
    for (const auto& entry : fs::directory_iterator(Data())) {
      ::chown(entry.path().c_str(), *user, *user);
    }
  }
  // A store after a first start that went on to the story.
  void Installed() {
    MakeData();
    ASSERT_EQ(Run("until scene Story 20\n"), 0) << said;
  }

  std::string Kept() const {
    for (const auto& entry : fs::directory_iterator(Data())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm")) {
        return name;
      }
    }
    return {};
  }

  LocalHttpServer server;
  TempFolder folder;
  fs::path config, slowConfig;
  std::string said;
};

// A damaged file is moved aside as it was, a new game begins, and the player is told on the
// boot screen.
TEST_F(BadStores, DamagedFilesAreKeptAsideAndANewGameBegins) {
  struct Row {
    const char* name;
    std::function<void(BadStores&)> damage;
  } rows[] = {
      {"truncated",
       [](BadStores& t) {
         const auto size = fs::file_size(t.StoreFile());
         fs::resize_file(t.StoreFile(), size / 3);
       }},
      {"garbage", [](BadStores& t) { t.folder.Write("data/prefs.sqlite3", std::string(9000, 'x')); }},
      {"a garbled page",
       [](BadStores& t) {
         std::string bytes = ChildProcess::ReadFile(t.StoreFile());
         for (size_t i = 4096; i < bytes.size() && i < 3 * 4096; ++i) bytes[i] = '\x5a';
         t.folder.Write("data/prefs.sqlite3", bytes);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(Data());
    Installed();
    if (HasFatalFailure()) return;
    row.damage(*this);
    GiveToPlayer();
    const std::string damaged = ChildProcess::ReadFile(StoreFile());
    EXPECT_EQ(Run("until shown Label_SaveProblem\n"
                  "print text Label_SaveProblem\n"
                  "until scene Story 20\n"),
              0)
        << said;
    const std::string kept = Kept();
    ASSERT_FALSE(kept.empty()) << said;
    EXPECT_NE(said.find("Your saved data was damaged. It was kept as\n" + kept +
                        " and a\nnew game begins."),
              std::string::npos)
        << said;
    EXPECT_TRUE(ChildProcess::ReadFile(Data() / kept) == damaged) << "the kept file changed";
    EXPECT_EQ(OtherProgram(StoreFile()).Number("SELECT count(*) FROM prefs WHERE key = 'Install'"),
              1);
  }
}

// The game refuses to start, with status 3 and a plain message, and changes nothing.
TEST_F(BadStores, StoresThatCannotBeUsedAreRefusedUnchanged) {
  const bool root = UnprivilegedUser().has_value();
  struct Row {
    const char* name;
    std::function<void(BadStores&)> prepare;
    const char* says;
  } rows[] = {
      {"another layout",
       [](BadStores& t) {
         t.MakeData();
         OtherProgram(t.StoreFile()).Exec("CREATE TABLE prefs (name TEXT, setting BLOB);"
                                          "INSERT INTO prefs VALUES ('MyGold', x'00');");
         t.GiveToPlayer();
       },
       "is not this game's saved data"},
      {"another program's database",
       [](BadStores& t) {
         t.MakeData();
         OtherProgram(t.StoreFile()).Exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
                                          "INSERT INTO notes (text) VALUES ('shopping');");
         t.GiveToPlayer();
       },
       "is not this game's saved data"},
      {"a read-only file",
       [](BadStores& t) {
         t.Installed();
         fs::permissions(t.StoreFile(), fs::perms::owner_read | fs::perms::group_read);
       },
       "cannot be opened (the file cannot be written)"},
      {"a read-only folder",
       [](BadStores& t) {
         t.Installed();
         fs::permissions(t.Data(), fs::perms::owner_read | fs::perms::owner_exec);
       },
       "cannot be opened"},
      {"a read-only folder at the first start",
       [](BadStores& t) {
         t.MakeData();
         fs::permissions(t.Data(), fs::perms::owner_read | fs::perms::owner_exec);
       },
       "Permission denied"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (fs::exists(Data())) fs::permissions(Data(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(Data());
    row.prepare(*this);
    if (HasFatalFailure()) return;
    const auto before = Contents(Data());
    EXPECT_EQ(Run("set pref MyGold int 5\nframes 1\n"), 3) << said;
    EXPECT_NE(said.find(row.says), std::string::npos) << said;
    EXPECT_TRUE(Contents(Data()) == before) << "the folder changed";
  }
  fs::permissions(Data(), fs::perms::owner_all, fs::perm_options::add);
  if (!root && ::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
}

// A second game on the same folder refuses to start while the first plays on undisturbed.
TEST_F(BadStores, AFolderHeldByASecondRunningGameIsRefused) {
  Installed();
  // The first game's boot waits 3 real seconds for a web server that never answers.
  const fs::path first = folder.Write("first.qms", "until scene Intro 20\nexpect pref Install 1\n");
  ChildProcess running(QM_QUILLMOOR_EXE,
                       {"--headless", "--data-dir", Data().string(), "--config",
                        slowConfig.string(), "--script", first.string()},
                       {.environment = {}, .user = UnprivilegedUser(),
                        .output = folder.Path() / "first.log"});
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(Run("set pref MyGold int 5\nframes 1\n"), 3) << said;
  EXPECT_NE(said.find("Another Quillmoor is already running with the data folder"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("nothing was changed"), std::string::npos) << said;
  EXPECT_EQ(running.Wait(30s), 0) << ChildProcess::ReadFile(folder.Path() / "first.log");
  EXPECT_NE(OtherProgram(StoreFile()).Number("SELECT value FROM prefs WHERE key = 'MyGold'"), 5);
}

// A 10 MB word list under "WordData": the game reads the shipped list for the run and keeps
// the stored text as it is.
TEST_F(BadStores, AHugeStoredWordListGivesWayToTheShippedOneAndIsKept) {
  Installed();
  const std::string huge = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rows>\n<WORD_0 English=\"" +
                           std::string(10'000'000, 'a') + "\" Japanese=\"k\" />\n</rows>\n";
  {
    OtherProgram other(StoreFile());
    ASSERT_EQ(other.Exec("UPDATE prefs SET value = '" + huge + "' WHERE key = 'WordData'"), "");
  }
  EXPECT_EQ(Run("until scene Intro 30\n"
                "expect log the stored word list cannot be read\n"
                "expect log Word database: 685 words read\n"),
            0)
      << said.substr(0, 2000);
  OtherProgram other(StoreFile());
  EXPECT_EQ(other.Number("SELECT length(value) FROM prefs WHERE key = 'WordData'"),
            static_cast<long long>(huge.size()));
}

// Values of the wrong type or out of range under known keys read as absent, each logged once,
// and the game plays on (their owners write their values anew).
TEST_F(BadStores, WrongValuesUnderKnownKeysReadAsAbsent) {
  Installed();
  {
    OtherProgram other(StoreFile());
    ASSERT_EQ(other.Exec("UPDATE prefs SET value = 1099511627781 WHERE key = 'MyGold';"
                         "UPDATE prefs SET value = 'lots' WHERE key = 'MyRuby';"
                         "UPDATE prefs SET type = 9 WHERE key = 'UserAp';"
                         "INSERT OR REPLACE INTO prefs VALUES ('SoundVolume', 2, 'loud');"
                         "INSERT OR REPLACE INTO prefs VALUES ('BgmVolume', 1, 1e300);"),
              "");
  }
  EXPECT_EQ(Run("until scene Intro 30\n"
                "wait 1\n"
                "expect nopref MyGold\n"
                "expect nopref MyRuby\n"
                "expect pref SoundVolume 1\n"
                "expect pref BgmVolume 0.15\n"),
            0)
      << said;
  size_t unreadable = 0, wrongType = 0;
  for (size_t at = 0; (at = said.find("value(s) that cannot be read", at)) != std::string::npos;
       ++at) {
    ++unreadable;
  }
  for (size_t at = 0; (at = said.find("under 'SoundVolume'", at)) != std::string::npos; ++at) {
    ++wrongType;
  }
  EXPECT_EQ(unreadable, 1u) << said;
  EXPECT_NE(said.find("holds 4 value(s) that cannot be read"), std::string::npos) << said;
  EXPECT_EQ(wrongType, 1u) << said;
}

}  // namespace
}  // namespace qm::test
