// What a run is set up from: the command line, the configuration table and file, and the
// machine's environment (data folder, asset folders, device language).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "app/CommandLine.h"
#include "app/HostEnvironment.h"
#include "engine/core/Log.h"
#include "engine/services/WallClock.h"

namespace qm::test {
namespace {

TEST(CommandLine, EveryOptionInBothSpellings) {
  // The first seed is 2^64 - 1, the largest 64-bit value, and has to be accepted even though the
  // later --seed=7 replaces it.
  const auto parsed = CommandLine::Parse(
      {"--headless", "--data-dir", "/tmp/d", "--config=/tmp/c.toml", "--seed",
       "18446744073709551615", "--now=2024-02-29T08:30:00", "--platform", "Android", "--script",
       "s.qms", "--frame-dt", "0.02", "--scene=Main", "--seed=7"});
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const LaunchOptions& o = parsed.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.configFile, "/tmp/c.toml");
  EXPECT_EQ(o.seed, 7u);  // the last one counts
  // The expected value goes through the same date class instead of being a written-out number, so
  // this checks that the option is passed on, not the date arithmetic.
  EXPECT_EQ(o.nowEpoch, eng::LocalDateTime::ParseIso("2024-02-29T08:30:00")->ToEpoch());
  EXPECT_EQ(o.platform, "Android");
  EXPECT_EQ(o.scriptFile, "s.qms");
  EXPECT_EQ(o.frameDt, 0.02);
  EXPECT_EQ(o.scene, "Main");

  const auto none = CommandLine::Parse({});
  ASSERT_TRUE(none.ok);
  EXPECT_FALSE(none.options.headless);
  EXPECT_FALSE(none.options.seed || none.options.nowEpoch || none.options.frameDt);
}

TEST(CommandLine, MalformedValues) {
  // 18446744073709551616 is 2^64, one past the largest seed. An empty value counts as missing in
  // both spellings, a flag takes no value, and a date without a time is refused.
  const std::vector<std::vector<std::string>> cases = {
      {"--seed", "12x"},
      {"--seed", "18446744073709551616"},
      {"--seed", ""},
      {"--frame-dt", "-0.1"},
      {"--frame-dt", "inf"},
      {"--frame-dt", "fast"},
      {"--now", "2024-13-01T00:00:00"},
      {"--now", "2024-01-01"},
      {"--now", "yesterday"},
      {"--scene="},
      {"--platform", ""},
      {"--headless=yes"},
      {"--script"},
      {"-x"},
  };
  for (const auto& args : cases) {
    const auto parsed = CommandLine::Parse(args);
    EXPECT_FALSE(parsed.ok) << args[0];
    EXPECT_FALSE(parsed.error.empty());
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line: " << parsed.error;
  }
}

// Loading lays a file over a set of values: keys in the file replace those present and the rest
// stay as they were.
TEST(AppConfig, DefaultsAndTheirOverrides) {
  const auto defaults = AppConfig::Defaults();
  EXPECT_EQ(defaults.Get("app.version"), "1.0.0");
  EXPECT_EQ(defaults.Get("app.id"), "com.example.quillmoor");
  EXPECT_EQ(defaults.Get("web.version_url"), "http://127.0.0.1:8080/LoadData_QMDV.txt");
  EXPECT_EQ(defaults.Get("web.wordlist_url"), "http://127.0.0.1:8080/LoadData_QMDD.txt");
  EXPECT_EQ(defaults.Get("web.post_url"), "http://127.0.0.1:8080/LoadData_QuillmoorWords.txt");
  EXPECT_EQ(defaults.Get("backup.base_url"), "http://127.0.0.1:8090/");
  EXPECT_EQ(defaults.Get("backup.shared_key"), "qmdk");

  // Capture has to be on before LoadText, because the messages checked below are logged while the
  // file loads.
  eng::Log::SetCapture(true);
  eng::Log::SetQuiet(true);
  auto values = defaults;
  std::string error;
  ASSERT_TRUE(
      AppConfig::LoadText("top = \"x\"\n"
                          "[app]\nversion = \"3.1\"\n"
                          "[backup]\nshared_key = \"zzzz\"\n"
                          "[ads]\nreward_count = 5\ntest_mode = true\nratio = 0.5\n"
                          "ids = [\"a\", \"b\"]\n"
                          "[store.pages]\nandroid = \"market://x\"\n",
                          "game.toml", values, &error))
      << error;
  eng::Log::SetQuiet(false);
  EXPECT_EQ(values.Get("app.version"), "3.1");
  EXPECT_EQ(values.Get("app.id"), "com.example.quillmoor");  // unset keys keep their defaults
  EXPECT_EQ(values.Get("backup.shared_key"), "zzzz");
  // Numbers and booleans are stored as text, so Get returns a string whatever type the file used.
  EXPECT_EQ(values.Get("ads.reward_count"), "5");
  EXPECT_EQ(values.Get("ads.test_mode"), "true");
  EXPECT_EQ(values.Get("ads.ratio"), "0.5");
  // Nested table names are joined with dots, and a key above the first table, such as `top`, has
  // no prefix.
  EXPECT_EQ(values.Get("store.pages.android"), "market://x");
  EXPECT_EQ(values.Get("top"), "x");
  // A list is left out of the values and only reported.
  EXPECT_FALSE(values.Has("ads.ids"));
  // An unknown key is reported but still stored, as the values read above show. Only keys without
  // a default are named, hence no message for app.version.
  EXPECT_TRUE(eng::Log::Contains("game.toml: unknown key 'ads.reward_count'"));
  EXPECT_TRUE(eng::Log::Contains("game.toml: unknown key 'top'"));
  EXPECT_TRUE(eng::Log::Contains("'ads.ids' is a list"));
  EXPECT_FALSE(eng::Log::Contains("unknown key 'app.version'"));
  // The file replaced the shared key with "zzzz"; no log line may reveal that value.
  for (const auto& line : eng::Log::Captured()) {
    EXPECT_EQ(line.find("zzzz"), std::string::npos) << line;
  }
}

TEST(AppConfig, AFileThatDoesNotParseChangesNothing) {
  auto values = AppConfig::Defaults();
  std::string error;
  EXPECT_FALSE(AppConfig::LoadText("[app]\nid = \"other\"\n[web\n", "bad.toml", values, &error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_EQ(values.Get("app.id"), "com.example.quillmoor");
}

// The TOML parser's test for blanks beyond ASCII is undefined for many characters: such a
// character is refused where the parser would ask it (outside strings and comments, after a
// backslash in a multi-line string), and read as it is in strings and comments.
TEST(AppConfig, CharactersBeyondAsciiOnlyInStringsAndComments) {
  struct Case {
    const char* toml;
    const char* error;  // part of the message; null when the file is read
  } cases[] = {
      {"[app]\nversion = \"été ŏ 🍎\" # café\n", nullptr},
      {"[app]\nversion = 'été'\nid = '''\nкофе'''\n", nullptr},
      {"[app]\nversion = \"\"\"\nété \\\"\\\" \\\\ ね\"\"\"\n", nullptr},
      {"\xef\xbb\xbf[app]\nversion = \"1\"\n", nullptr},
      {"[app]\nvers\xd2\x85ion = \"1\"\n", "line 2: a character beyond ASCII outside a string"},
      {"[app]\nversion = 1é\n", "line 2: a character beyond ASCII outside a string"},
      {"[été]\n", "line 1: a character beyond ASCII outside a string"},
      {"[app]\nversion = \"a\" ね\n", "line 2: a character beyond ASCII outside a string"},
      // A quote inside a malformed token opens no string: the parser reads the token on.
      {"[app]\nversion = +1.0.0tion's\xef\xaf\xbf'\n", "line 2: a character beyond ASCII outside"},
      {"[app]\nids = [\n  \"é\", # ü\n  'ü', { a = \"ö\", \"ß\" = 'ñ' } ]\n", nullptr},
      {"[\"ä\".'ö']\n\"ü\".\"ß\" = 1\n", nullptr},
      {"\"\".\".b= \"\xcf\xbb = 1\n", "line 1: a character beyond ASCII outside"},
      {"ratio = 6.5e-3{'\xc3\x80" "E'\n", "line 1: a character beyond ASCII outside"},
      {"ratio = 6=\"é\"\n", "line 1: a character beyond ASCII outside"},
      {"[app]\nversion = \"\"\"a \\\n   été\"\"\"\n", "line 3: a character beyond ASCII after a "
                                                       "line-ending backslash"},
      {"[app]\nversion = \"\"\"a \\ é\"\"\"\n", "line 2: a character beyond ASCII after a "
                                                 "line-ending backslash"},
      {"[app]\nversion = \"\"\"a \\é\"\"\"\n", "line 2: a character beyond ASCII after a backslash"},
  };
  for (const Case& c : cases) {
    // Adds the TOML text to the message of any failure in this round, since the checks below do
    // not name their case.
    SCOPED_TRACE(c.toml);
    auto values = AppConfig::Defaults();
    std::string error;
    const bool read = AppConfig::LoadText(c.toml, "game.toml", values, &error);
    if (!c.error) {
      EXPECT_TRUE(read) << error;
      continue;
    }
    EXPECT_FALSE(read);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // Several refused rows start with a valid table or key, so comparing the whole set shows that
    // nothing was applied in part.
    EXPECT_EQ(values.All(), AppConfig::Defaults().All());
  }
}

// Builds an environment that sees only the given variables, never those of the machine running the
// tests. The lambda holds its own copy of the map because it outlives the parameter.
HostEnvironment With(std::map<std::string, std::string> vars) {
  return HostEnvironment([vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    // A missing variable gives nullopt while an empty one gives "", which lets the tests below
    // cover both.
    if (it == vars.end()) return std::nullopt;
    return it->second;
  });
}

// An explicitly chosen folder wins and is used as it is. Next comes XDG_DATA_HOME with "quillmoor"
// added, but only if it is an absolute path; empty or relative, it is passed over for .local/share
// under HOME. With none of these there is no folder at all.
TEST(HostEnvironment, DataFolderPrecedence) {
  struct Case {
    std::map<std::string, std::string> vars;
    std::optional<std::filesystem::path> chosen;
    std::optional<std::filesystem::path> folder;
  } cases[] = {
      {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/chosen", "/chosen"},
      {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, {}, "/x/quillmoor"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, {}, "/h/.local/share/quillmoor"},
      {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}, {}, "/h/.local/share/quillmoor"},
      {{}, {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(With(c.vars).DataFolder(c.chosen), c.folder);
}

TEST(HostEnvironment, AssetFoldersPutTheOverrideFirst) {
  const std::vector<std::filesystem::path> builtIn = {QM_BUILD_ASSETS, QM_SOURCE_ASSETS};
  // The order is compared as well: the build's assets come before those of the source tree.
  EXPECT_EQ(With({}).AssetFolders().Folders(), builtIn);
  const auto folders = With({{"QUILLMOOR_ASSETS", "/opt/qm/assets"}}).AssetFolders().Folders();
  // The override is added to the two built-in folders and does not replace them.
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], "/opt/qm/assets");
}

// The first non-empty variable of LC_ALL, LC_MESSAGES and LANG decides. Only the language part
// counts, in either case, so "KO_kr" and "ko_KR.UTF-8" both give Korean. Codes not in the table
// and the C and POSIX locales fall back to English.
TEST(HostEnvironment, SystemLanguageFromTheLocale) {
  struct Case {
    std::map<std::string, std::string> vars;
    const char* language;
  } cases[] = {
      {{{"LANG", "ko_KR.UTF-8"}}, "Korean"},
      {{{"LANG", "en_US.UTF-8"}}, "English"},
      {{{"LANG", "fr_FR"}}, "French"},
      {{{"LANG", "de"}}, "German"},
      {{{"LANG", "ja_JP.eucJP"}}, "Japanese"},
      {{{"LANG", "sr_RS@latin"}}, "English"},  // not in the table
      {{{"LANG", "C.UTF-8"}}, "English"},
      {{{"LANG", "POSIX"}}, "English"},
      {{}, "English"},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "ko_KR"}}, "Japanese"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "ko_KR"}}, "French"},
      {{{"LC_MESSAGES", "KO_kr"}}, "Korean"},
  };
  for (const auto& c : cases) EXPECT_EQ(With(c.vars).SystemLanguage(), c.language);
}

TEST(HostEnvironment, TheCommandLinesLocaleFirstTheDesktopsPreferredLanguagesLast) {
  const auto env = [](std::map<std::string, std::string> vars, std::vector<std::string> preferred) {
    // The second argument supplies the desktop's list through a function, so the test does not
    // depend on the desktop it runs on.
    return HostEnvironment(
        [vars](const std::string& name) -> std::optional<std::string> {
          auto it = vars.find(name);
          return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
        },
        [preferred] { return preferred; });
  };
  EXPECT_EQ(env({{"LANG", "ko_KR"}}, {"fr"}).SystemLanguage("fr_FR"), "French");
  EXPECT_EQ(env({{"LANG", "en_US"}}, {"fr"}).SystemLanguage("ko"), "Korean");
  // The desktop's list is not consulted once a variable names a language, even when that language
  // is the fallback, English.
  EXPECT_EQ(env({{"LANG", "en_US"}}, {"ko_KR"}).SystemLanguage(), "English");
  // With no variable set, the list's first entry is taken.
  EXPECT_EQ(env({}, {"ko_KR", "en"}).SystemLanguage(), "Korean");
  EXPECT_EQ(env({}, {}).SystemLanguage(), "English");
}

TEST(CommandLine, LocaleTakesALanguageCode) {
  // The check is on the form of the code, not on whether a language is known: "C" passes, and the
  // value is kept exactly as typed.
  for (const char* good : {"ko", "en", "fr_FR", "ko_KR.UTF-8", "sr@latin", "C", "zh-Hant"}) {
    const auto parsed = CommandLine::Parse({"--locale", good});
    ASSERT_TRUE(parsed.ok) << good << ": " << parsed.error;
    EXPECT_EQ(parsed.options.locale, good);
  }
  // "ko KR" arrives as a single argument, so it is the blank inside that makes it invalid.
  for (const char* bad : {"", "7", "_KR", "ko KR", "toolonglanguage"}) {
    const auto parsed = CommandLine::Parse({"--locale", bad});
    EXPECT_FALSE(parsed.ok) << bad;
    EXPECT_NE(parsed.error.find("--locale needs a language code"), std::string::npos) << bad;
  }
  EXPECT_NE(CommandLine::Usage().find("--locale CODE"), std::string::npos);
}

}  // namespace
}  // namespace qm::test
