// The saved data's troubles as the player meets them in the headless program: a first start
// that cannot be saved stops on the boot screen with the reason (and leaves no half a store),
// a damaged store is explained on the boot screen before the game goes on, and a save that
// fails in the lobby or the battle is told in that scene's warning box. Another program
// holding the database's write lock makes the saves fail; such a run ends with status 3.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/services/PrefStore.h"
#include "game/scenes/GameScenes.h"
#include "support/LocalHttpServer.h"
#include "support/OtherProgram.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

class SaveProblemProgram : public ::testing::Test {
 protected:
  SaveProblemProgram() {
    eng::Log::SetQuiet(true);
    // The web has no newer word list: every download ends at once as missing.
    const std::string url = server.Url("/absent.txt");
    config = folder.Write("web.toml", "[web]\nversion_url = \"" + url + "\"\nwordlist_url = \"" +
                                          url + "\"\npost_url = \"" + url + "\"\n");
  }
  ~SaveProblemProgram() override { eng::Log::SetQuiet(false); }

  int RunScript(const std::string& script, std::vector<std::string> extra = {}) {
    out.str("");
    err.str("");
    GameApp app(RegisterGameScenes,
                HostEnvironment([](const std::string&) { return std::optional<std::string>(); }));
    app.SetStreams(out, err);
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     DataDir().string(),
                                     "--config",
                                     config.string(),
                                     "--script",
                                     folder.Write("run.qms", script).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return app.Run(args);
  }
  // A run in which a save failed ends with 3 whatever its script did: the script must have
  // gone to its end all the same.
  void ExpectScriptRanThrough() const {
    EXPECT_EQ(err.str().find("run.qms:"), std::string::npos) << err.str();
  }
  fs::path DataDir() const { return folder.Path() / "data"; }
  fs::path StoreFile() const { return DataDir() / eng::PrefStore::kFileName; }
  // A store whose first start is done.
  void Installed() { ASSERT_EQ(RunScript("until scene Story 10\n"), 0) << err.str(); }

  LocalHttpServer server;
  TempFolder folder;
  fs::path config;
  std::ostringstream out, err;
};

TEST_F(SaveProblemProgram, AFirstStartThatCannotBeSavedStopsOnTheBootScreen) {
  { eng::PrefStore::Open(DataDir(), nullptr); }  // an empty store, as a stopped start leaves
  {
    OtherProgram other(StoreFile());
    ASSERT_EQ(other.HoldWriteLock(), "");
    EXPECT_EQ(RunScript("wait 8\n"
                        "expect scene Boot\n"
                        "expect text Label_LoadingInfo It's creating new data.\n"
                        "print text Label_SaveProblem\n"),
              3)
        << err.str();
    ExpectScriptRanThrough();
    EXPECT_EQ(out.str(),
              "Your progress cannot be saved. Another\nprogram is using the saved data.\n");
  }
  // Nothing of the creation reached the file; the next start creates it whole.
  EXPECT_EQ(OtherProgram(StoreFile()).Number("SELECT count(*) FROM prefs"), 0);
  EXPECT_EQ(RunScript("until scene Story 10\nexpect pref Install 1\nexpect pref Stage_499 -1\n"), 0)
      << err.str();
  EXPECT_EQ(OtherProgram(StoreFile()).Number("SELECT count(*) FROM prefs"), 538);
}

TEST_F(SaveProblemProgram, ADamagedStoreIsExplainedOnTheBootScreenBeforeTheGameGoesOn) {
  fs::create_directories(DataDir());
  folder.Write("data/prefs.sqlite3", std::string(4096, 'x'));
  EXPECT_EQ(RunScript("until shown Label_SaveProblem\n"
                      "print text Label_SaveProblem\n"
                      "wait 4\n"
                      "expect scene Boot\n"
                      "until scene Story 10\n"),
            0)
      << err.str();
  std::string kept;
  for (const auto& entry : fs::directory_iterator(DataDir())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("prefs.sqlite3.damaged-")) kept = name;
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(out.str(),
            "Your saved data was damaged. It was kept as\n" + kept + " and a\nnew game begins.\n");
}

TEST_F(SaveProblemProgram, ASaveThatFailsInTheLobbyIsToldInItsWarningBox) {
  Installed();
  OtherProgram other(StoreFile());
  ASSERT_EQ(other.HoldWriteLock(), "");
  EXPECT_EQ(RunScript("until scene Intro 10\n"
                      "until text LabelWarningMessage Your progress cannot be saved.\\n"
                      "Another program is using the\\nsaved data.\n"
                      "expect pos WarningMessage 0 270\n"
                      "expect pref UserAp 1000\n"),  // kept in memory all the same
            3)
      << err.str();
  ExpectScriptRanThrough();
  EXPECT_NE(err.str().find("could not be saved (Another program is using the saved data)"),
            std::string::npos)
      << err.str();
}

TEST_F(SaveProblemProgram, ASaveThatFailsInTheBattleIsToldInItsWarningStrip) {
  Installed();
  {
    auto store = eng::PrefStore::Open(DataDir(), nullptr);  // stage 0 chosen
    store->SetInt("MinWordNum", 0);
    store->SetInt("MaxWordNum", 4);
  }
  OtherProgram other(StoreFile());
  ASSERT_EQ(other.HoldWriteLock(), "");
  EXPECT_EQ(RunScript("wait 1\n"
                      "expect scene Main\n"
                      "set pref MyGold int 7\n"
                      "until text LabelWarningMessage Your progress cannot be saved.\\n"
                      "Another program is using the\\nsaved data.\n"
                      "expect pos WarningMessage 0 310\n",
                      {"--scene", "Main"}),
            3)
      << err.str();
  ExpectScriptRanThrough();
}

}  // namespace
}  // namespace qm::test
