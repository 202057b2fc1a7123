// The program in-process: command line, configuration, data folder and store, the order of
// a scripted run, frame lengths, and the exit statuses.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestScenes.h"
#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "engine/services/PrefStore.h"
#include "support/OtherProgram.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Runs the whole application object inside the test process, with string streams in place of its
// output and a map in place of the environment. A typical test writes a script, runs it to its
// exit status, then reads the streams or reopens the preference store to see what was saved. The
// store lies under the temporary folder through XDG_DATA_HOME. A store that a test opens must be
// closed before the next run, since a run that finds it held ends with status 3.
class Program : public ::testing::Test {
 protected:
  // The quiet setting belongs to the whole process, so TearDown has to undo it for the tests that
  // follow.
  void SetUp() override { eng::Log::SetQuiet(true); }
  void TearDown() override { eng::Log::SetQuiet(false); }

  // Runs the program with a script in the menu scene, headless, plus the extra arguments.
  int RunScript(const std::string& script, std::vector<std::string> extra = {}) {
    // The extra arguments come last. Cases that pass their own --scene or --script rely on the
    // later value replacing the one given here.
    std::vector<std::string> args = {"--headless", "--scene", "Menu", "--script",
                                     folder.Write("test.qms", script).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
  int Run(const std::vector<std::string>& args) {
    // Clearing both streams first means they hold the output of the latest run only, which the
    // checks after a loop depend on.
    out.str("");
    err.str("");
    // Variables are looked up in `env`, and a missing name counts as unset, so results do not hang
    // on the settings of the machine running the tests.
    GameApp app(RegisterTestScenes, HostEnvironment([this](const std::string& name) {
                  auto it = env.find(name);
                  return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
                }));
    app.SetStreams(out, err);
    return app.Run(args);
  }
  // Must match where the program puts its data: the folder named by XDG_DATA_HOME in `env`, then
  // quillmoor.
  fs::path DataDir() const { return folder.Path() / "xdg" / "quillmoor"; }
  // Opens the store as the program left it, creating it if needed. The result may be null, and the
  // caller must let go of it before another run.
  std::unique_ptr<eng::PrefStore> OpenStore() const {
    eng::PrefStore::OpenResult result;
    return eng::PrefStore::Open(DataDir(), &result);
  }
  bool StoreCreated() const { return fs::exists(DataDir() / eng::PrefStore::kFileName); }

  TempFolder folder;
  // Declared after `folder` because its initial value uses the folder's path, and members are
  // initialised in order of declaration. LANG makes Korean the device language unless a test
  // passes --locale.
  std::map<std::string, std::string> env = {{"XDG_DATA_HOME", (folder.Path() / "xdg").string()},
                                            {"HOME", (folder.Path() / "home").string()},
                                            {"LANG", "ko_KR.UTF-8"}};
  std::ostringstream out, err;
};

TEST_F(Program, LeadingSetPrefIsStoredBeforeTheFirstSceneWakes) {
  // Only the leading set has run when the expectation is reached. A label that does not exist is a
  // mistake in the script, status 2, not a failed comparison, status 1. With one frame in between,
  // the same comparison holds.
  EXPECT_EQ(RunScript("set pref Greeting string Hello there\n"
                      "expect text Label_Greeting Hello there\n"  // not a scene yet: no label
                      "frames 1\n"),
            2);
  EXPECT_EQ(RunScript("set pref Greeting string Hello there\n"
                      "frames 1\n"
                      "expect text Label_Greeting Hello there\n"),
            0)
      << err.str();
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetString("Greeting"), "Hello there");
}

// The cases cover 0 for a script that succeeds, 1 for an expectation or an until that does not
// come true, and 2 for a script that names an absent object or cannot be parsed.
TEST_F(Program, ExitStatuses) {
  struct Case {
    const char* script;
    int status;
  } cases[] = {
      {"frames 1\nexpect scene Menu\n", 0},
      {"frames 1\nexpect scene Second\n", 1},
      {"until active Panel_Hidden 1\n", 1},
      {"frames 1\nclick Nobody\n", 2},
      {"set pref Written int 1\nframes 1\nframes many\n", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunScript(c.script), c.status) << c.script << err.str();
    EXPECT_EQ(out.str(), "");
  }
  // The malformed script was refused before anything ran.
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("Written"));
  EXPECT_NE(err.str().find("test.qms:3: 'frames' needs a whole number"), std::string::npos)
      << err.str();
}

TEST_F(Program, TheGameSeesConfigurationPlatformLanguageAndClock) {
  const auto config = folder.Write("game.toml",
                                   "[app]\nversion = \"2.0.0\"\n"
                                   "[web]\npost_url = \"http://example.test/posts.txt\"\n"
                                   "[extra]\nthing = 1\n");
  // The clock starts at 23:59:30 on 29 February of a leap year. One frame of 0.5 s leaves the
  // whole second unchanged; then 3600 s from the clock command and 1 s of waiting lead to 00:59:31
  // on 1 March. Korean comes from LANG in the fixture.
  const int status = RunScript(
      "frames 1\n"
      "expect text Label_App Android|2.0.0|com.example.quillmoor|Korean|"
      "http://example.test/posts.txt|2024-02-29T23:59:30\n"
      "clock +3600\nwait 1\n"
      "expect text Label_App Android|2.0.0|com.example.quillmoor|Korean|"
      "http://example.test/posts.txt|2024-03-01T00:59:31\n"
      "expect log unknown key 'extra.thing'\n",
      {"--config", config.string(), "--platform", "Android", "--now", "2024-02-29T23:59:30",
       "--frame-dt", "0.5"});
  EXPECT_EQ(status, 0) << err.str();
  for (const auto& line : eng::Log::Captured()) {
    EXPECT_EQ(line.find("qmdk"), std::string::npos) << "the shared key was logged: " << line;
  }
}

TEST_F(Program, TheLocaleOptionFixesTheDeviceLanguage) {
  // No post address is configured here, so the label shows the default one.
  const auto config = folder.Write("game.toml", "[app]\nversion = \"2.0.0\"\n");
  // The fixture's LANG is Korean, so the French and English cases are the ones that show the
  // option winning over the environment.
  for (const auto& [locale, language] :
       {std::pair{"fr_FR", "French"}, {"en", "English"}, {"ko", "Korean"}}) {
    const int status = RunScript(
        std::string("frames 1\nexpect text Label_App Linux|2.0.0|com.example.quillmoor|") +
            language + "|http://127.0.0.1:8080/LoadData_QuillmoorWords.txt|2024-02-29T23:59:30\n",
        {"--config", config.string(), "--locale", locale, "--now", "2024-02-29T23:59:30"});
    EXPECT_EQ(status, 0) << locale << ": " << err.str();
  }
}

// The cases mix command-line mistakes, files that cannot be read and values out of range. Two of
// the encoding cases have their bad bytes after a #, so the check has to cover comments too, not
// only values.
TEST_F(Program, RefusalsBeforeTheStoreIsTouched) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--config", folder.Write("bad.toml", "[app]\nversion = \n").string()}, "line 2"},
      {{"--config", (folder.Path() / "absent.toml").string()}, "cannot read"},
      {{"--scene", "Nowhere"}, "there is no scene named 'Nowhere'"},
      {{"--script", (folder.Path() / "absent.qms").string()}, "cannot read the script"},
      {{"--frame-dt", "0"}, "--frame-dt needs a positive number"},
      {{"--frame-dt", "1e-17"}, "--frame-dt needs a number of seconds from 0.0001 to 3600"},
      {{"--frame-dt", "0.00009"}, "--frame-dt needs a number of seconds from 0.0001 to 3600"},
      {{"--frame-dt", "3600.5"}, "--frame-dt needs a number of seconds from 0.0001 to 3600"},
      {{"--now", "2023-02-29T10:00:00"}, "--now needs a real local time"},
      {{"--now", "1969-12-31T23:59:59"}, "--now needs a local time in the years 1970 to 9999"},
      {{"--now", "0001-01-01T00:00:00"}, "--now needs a local time in the years 1970 to 9999"},
      {{"--config", folder.Write("latin1.toml", "[app]\nversion = \"caf\xe9\"\n").string()},
       "line 2: the file is not valid UTF-8"},
      {{"--config", folder.Write("overlong.toml", "[app]\nid = \"\xc0\xaf\"\n").string()},
       "not valid UTF-8"},
      {{"--config", folder.Write("surrogate.toml", "# \xed\xa0\x80\n").string()},
       "not valid UTF-8"},
      {{"--config", folder.Write("cut.toml", "# \xe2\x82").string()}, "not valid UTF-8"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--locale", "12"}, "--locale needs a language code such as ko, en or fr_FR, not '12'"},
  };
  for (const auto& c : cases) {
    // The script itself is fine and starts with a set, so a run that got past the refusal would
    // create the store and fail the last check in this loop.
    EXPECT_EQ(RunScript("set pref Written int 1\nframes 1\n", c.args), 2) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(StoreCreated()) << c.message;
  }
  // A command-line mistake comes with the usage.
  EXPECT_NE(err.str().find("usage: quillmoor"), std::string::npos);
}

// The edges of the bounds are inside them; a configuration in UTF-8 with any script is read.
TEST_F(Program, BoundsIncludeTheirEdges) {
  const auto config = folder.Write("utf8.toml", "[app]\nversion = \"사과 ŏŭ 🍎\"\n");
  const std::vector<std::vector<std::string>> cases = {
      {"--frame-dt", "0.0001"},         {"--frame-dt", "3600"},
      {"--now", "1970-01-01T00:00:00"}, {"--now", "9999-12-31T23:59:59"},
      {"--config", config.string()},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(RunScript("frames 1\n", args), 0) << args[0] << " " << args[1] << ": " << err.str();
  }
}

// A write that fails during the run (here another program holds the database's write lock
// past the busy time-out) ends the run with status 3 and says so.
TEST_F(Program, AWriteThatFailsEndsTheRunWithStatus3) {
  { OpenStore()->SetInt("Before", 1); }
  // The store opened above was a temporary and is closed again. The database file now exists for
  // the other program to lock, and the game can still open it.
  test::OtherProgram other(DataDir() / eng::PrefStore::kFileName);
  // The call returns an error text; an empty one means the lock is held.
  ASSERT_EQ(other.HoldWriteLock(), "");
  // The script has no failing command of its own. Status 3 comes from the value that could not be
  // written, so a lost save is not reported as success.
  EXPECT_EQ(RunScript("set pref Written int 1\nframes 1\nexpect pref Written 1\n"), 3);
  EXPECT_NE(err.str().find("1 value(s) could not be saved (Another program is using the saved "
                           "data)"),
            std::string::npos)
      << err.str();
  // With the lock gone, the same kind of script saves normally, and the value 2 is read back from
  // the file.
  other.Release();
  EXPECT_EQ(RunScript("set pref Written int 2\nframes 1\n"), 0) << err.str();
  EXPECT_EQ(OpenStore()->GetInt("Written"), 2);
}

TEST_F(Program, HelpGoesToStandardOutput) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("usage: quillmoor"), std::string::npos);
  EXPECT_NE(out.str().find("3 the preference store cannot be used"), std::string::npos);
}

TEST_F(Program, AStoreHeldByAnotherGameStopsTheRunWithStatus3) {
  eng::PrefStore::OpenResult held;
  auto other = eng::PrefStore::Open(DataDir(), &held);
  ASSERT_TRUE(other);
  EXPECT_EQ(RunScript("set pref Written int 1\nframes 1\nprint pref Written\n"), 3);
  EXPECT_NE(err.str().find("Another Quillmoor is already running"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
  // Has to come before OpenStore on the next line, which would otherwise meet a store that is
  // still held.
  other.reset();
  EXPECT_FALSE(OpenStore()->HasKey("Written"));
}

TEST_F(Program, ACorruptStoreIsMovedAsideAndAFreshOneUsed) {
  fs::create_directories(DataDir());
  // The path is spelled out and must name the file the store uses in DataDir(). Its content is
  // 4096 letters, which is no SQLite database.
  folder.Write("xdg/quillmoor/prefs.sqlite3", std::string(4096, 'x'));
  EXPECT_EQ(RunScript("set pref Fresh int 1\nframes 1\nexpect pref Fresh 1\n"), 0) << err.str();
  bool movedAside = false;
  for (const auto& entry : fs::directory_iterator(DataDir())) {
    // The damaged file stays in the data folder under a new name, so what it held is not thrown
    // away.
    movedAside |= entry.path().filename().string().find("damaged") != std::string::npos;
  }
  EXPECT_TRUE(movedAside);
  EXPECT_EQ(OpenStore()->GetInt("Fresh"), 1);
}

TEST_F(Program, FrameLengthComesFromTheOptionElseTheGamesTargetFrameRate) {
  struct Case {
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {
      {{}, "30 1.000 1.000"},  // the scene asks for 30 frames a second
      {{"--frame-dt", "0.25"}, "4 1.000 1.000"},
  };
  for (const auto& c : cases) {
    // Adds a second --scene after the Menu that RunScript passes. The label starts with the number
    // of frames in one second: 30 at the scene's own rate, and 1 / 0.25 = 4 when the option sets
    // the length.
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--scene", "Slow"});
    EXPECT_EQ(RunScript(std::string("wait 1\nexpect text Label_Time ") + c.shown, args), 0)
        << err.str();
  }
}

TEST_F(Program, WithoutAScriptAHeadlessRunGoesOnUntilTheGameQuits) {
  // No script means nothing else ends the run: the scene has to quit by itself, or this call would
  // not return.
  EXPECT_EQ(Run({"--headless", "--scene", "SelfQuitting"}), 0);
  EXPECT_TRUE(StoreCreated());
}

// Calls Run directly because RunScript adds --headless. Three frames of 0.05 s must take at least
// 150 ms of real time; there is no upper limit, as a busy machine may take longer.
TEST_F(Program, WithoutAWindowBackEndFramesFollowTheRealClock) {
  const auto start = std::chrono::steady_clock::now();
  const auto script = folder.Write("paced.qms", "frames 3\nexpect log No window back end\n");
  EXPECT_EQ(Run({"--scene", "Menu", "--frame-dt", "0.05", "--script", script.string()}), 0)
      << err.str();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

}  // namespace
}  // namespace qm::test
