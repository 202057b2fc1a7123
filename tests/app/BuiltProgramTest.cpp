// The built quillmoor program as a separate process: its exit statuses, and standard output
// carrying nothing but what `print` writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/core/SceneManager.h"
#include "game/scenes/GameScenes.h"

namespace qm::test {
namespace {

// Each test writes a small script or configuration into a temporary folder, runs the built
// executable through the shell, and checks the exit status and the two output streams, which come
// back in this struct. The streams pass through files in the same folder, so a later run replaces
// what an earlier one wrote. The data folder also lies there and lasts for the whole test, which
// lets one test start the program several times and see what was kept between runs.
struct Finished {
  int status = -1;
  std::string out, err;
};

// Wraps the text in single quotes, where the shell takes everything literally except a single
// quote itself. That one closes the quoting, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Reads in binary mode, so line breaks are compared as written. A file that cannot be opened gives
// an empty string, not an error.
std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BuiltProgram : public ::testing::Test {
 protected:
  // Quotes the program and each argument, so spaces and line breaks in them survive the shell.
  // Standard input comes from /dev/null, so the program cannot sit waiting for the terminal.
  Finished Run(const std::vector<std::string>& args) {
    std::string command = Quote(QM_QUILLMOOR_EXE);
    for (const auto& arg : args) command += " " + Quote(arg);
    command += " >" + Quote((folder.Path() / "out").string()) + " 2>" +
               Quote((folder.Path() / "err").string()) + " </dev/null";
    const int raw = std::system(command.c_str());
    Finished f;
    // std::system returns a wait status, not the exit code. A program ended by a signal, or a
    // shell that could not be started, must not pass for a normal exit, hence -1.
    f.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    f.out = Slurp(folder.Path() / "out");
    f.err = Slurp(folder.Path() / "err");
    return f;
  }
  // The same path for every run within a test, so preferences and records carry over from one run
  // to the next.
  std::string DataDir() const { return (folder.Path() / "data").string(); }

  TempFolder folder;
};

TEST_F(BuiltProgram, RefusalsExitWith2AndWriteOnlyToStandardError) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--headless", "--frame-dt"}, "--frame-dt needs a value"},
      {{"--headless", "--now", "2024-02-30T00:00:00"}, "--now needs a real local time"},
      {{"--headless", "--scene", "NoSuchScene"}, "there is no scene named 'NoSuchScene'"},
      // The debug log goes to standard error too.
      {{"--headless", "--config", folder.Write("extra.toml", "[extra]\nkey = 1\n").string(),
        "--scene", "NoSuchScene"},
       "unknown key 'extra.key'"},
      {{"--headless", "--script", folder.Write("bad.qms", "set pref A int 1\nfly away\n").string()},
       "bad.qms:2: unknown command 'fly'"},
  };
  for (const auto& c : cases) {
    const Finished f = Run([&] {
      auto args = c.args;
      // The data folder goes in front because the first case ends in an option without its value:
      // appended, --data-dir would be taken as the value of --frame-dt.
      args.insert(args.begin(), {"--data-dir", DataDir()});
      return args;
    }());
    EXPECT_EQ(f.status, 2) << c.message;
    EXPECT_EQ(f.out, "");
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
  }
}

TEST_F(BuiltProgram, StandardOutputCarriesOnlyPrintOutput) {
  eng::SceneManager scenes;
  RegisterGameScenes(scenes);
  // Without a registered boot scene there is nothing for the script to run in, so the test is
  // skipped, not failed.
  if (!scenes.IsRegistered(kBootSceneName)) GTEST_SKIP() << "the game has no boot scene yet";

  // The doubled backslash reaches the script as backslash and n, which the script turns into a
  // line break inside the value. Each print therefore writes two lines. The last command fails on
  // purpose, to show that its message stays out of standard output.
  const auto script = folder.Write("print.qms",
                                   "set pref Note string first line\\nsecond line\n"
                                   "print pref Note\n"
                                   "frames 5\n"
                                   "print pref Note\n"
                                   "expect pref Note wrong\n");
  const Finished f =
      Run({"--headless", "--data-dir", DataDir(), "--seed", "1", "--script", script.string()});
  // Status 1 is a failed expectation; a script that could not be understood would give 2.
  EXPECT_EQ(f.status, 1) << f.err;
  EXPECT_EQ(f.out, "first line\nsecond line\nfirst line\nsecond line\n");
  EXPECT_NE(f.err.find("print.qms:5: expect pref Note wrong"), std::string::npos) << f.err;
}

// The lobby's options in the real game: a reminder switched off and on leaves one reminder in
// the data folder's record, due a day after the last switch; the mail link is logged, not
// opened; the language switched to Korean is English again after a restart on an English
// device.
TEST_F(BuiltProgram, OptionsOfTheRealLobbyAcrossTwoRuns) {
  // The clock starts at 12:00:00 and the two waits add up to 2.5 s, so the second click on
  // Bn_Notification falls in second 12:00:02. That second in the due time below shows that the
  // reminder belongs to the last switch and not to the start of the run.
  const auto script = folder.Write("options.qms",
                                   "wait 0.5\n"
                                   "click Bn_Open_Option\n"
                                   "click Bn_Notification\n"
                                   "wait 2\n"
                                   "click Bn_Notification\n"
                                   "click Bn_Mail\n"
                                   "expect log Open URL: mailto:support@quillmoor.example"
                                   "?subject=%5BTo%20Brasswick_qmda%5D..&body=\n"
                                   "click Bn_Lang_kr\n"
                                   "expect text Label_OptionTitle 설정\n");
  Finished f =
      Run({"--headless", "--data-dir", DataDir(), "--scene", "Intro", "--locale", "en", "--now",
           "2024-05-10T12:00:00", "--frame-dt", "0.05", "--script", script.string()});
  ASSERT_EQ(f.status, 0) << f.err;
  const std::string record = Slurp(folder.Path() / "data" / "notifications.xml");
  // The first and last match are at the same place only if there is one entry. Both searches would
  // also agree on an empty record; the checks that follow rule that out.
  EXPECT_EQ(record.find("<notification "), record.rfind("<notification ")) << record;
  EXPECT_NE(record.find("dueLocal=\"2024-05-11T12:00:02\""), std::string::npos) << record;
  EXPECT_NE(record.find("title=\"The princess is waiting.\""), std::string::npos) << record;

  // The stored choice is still Korean while the title is English, so the preference alone does not
  // decide the language after a restart.
  const auto again = folder.Write("again.qms",
                                  "frames 2\n"
                                  "expect pref CurrentLanguage Korean\n"
                                  "expect text Label_OptionTitle Options\n");
  f = Run({"--headless", "--data-dir", DataDir(), "--scene", "Intro", "--locale", "en", "--script",
           again.string()});
  EXPECT_EQ(f.status, 0) << f.err;
  // Same data folder, but a Korean device: now the title is Korean, so it follows the locale given
  // at the start.
  f = Run({"--headless", "--data-dir", DataDir(), "--scene", "Intro", "--locale", "ko_KR.UTF-8",
           "--script",
           folder.Write("ko.qms", "frames 2\nexpect text Label_OptionTitle 설정\n").string()});
  EXPECT_EQ(f.status, 0) << f.err;
}

// "More games" opens the publisher page of the platform the game runs on, Android or iOS;
// elsewhere it opens nothing.
TEST_F(BuiltProgram, MoreGamesOnEachPlatform) {
  const struct {
    const char* platform;
    const char* expectation;
  } cases[] = {
      {"Android", "expect log Open URL: https://play.google.com/store/apps/developer?id=Brasswick"},
      {"IPhonePlayer", "expect log Open URL: https://apps.apple.com/developer/brasswick"},
      {"Linux", "expect log there is a page for Android and iOS only, not for Linux"},
  };
  for (const auto& c : cases) {
    const auto script = folder.Write(
        "more.qms",
        std::string("frames 2\nclick Bn_Open_Option\nclick Bn_MoreGames\n") + c.expectation + "\n");
    const Finished f = Run({"--headless", "--data-dir", DataDir(), "--scene", "Intro", "--platform",
                            c.platform, "--script", script.string()});
    EXPECT_EQ(f.status, 0) << c.platform << ": " << f.err;
    // The expected log line alone would not prove that nothing was opened, so the whole error
    // output is searched for an opened address as well.
    if (std::string(c.platform) == "Linux") {
      EXPECT_EQ(f.err.find("Open URL:"), std::string::npos) << f.err;
    }
  }
}

}  // namespace
}  // namespace qm::test
