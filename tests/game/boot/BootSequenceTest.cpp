// The start of the game: first-run data, the word-list version check against the web, the
// download and storing of a new list, every way a download can fail or be refused, and the
// one hand-over to the story or the lobby.
#include <ostream>
#include <string>
#include <vector>

#include "game/core/WordListVersion.h"
#include "tests/game/boot/BootFixture.h"

namespace qm::test {
namespace {

using eng::Prefs;
using Reply = LocalHttpServer::Reply;

// --- a first start that gets nothing from the web ---

struct OfflineCase {
  const char* name;
  bool serverDown;  // nobody listens: the request fails at once
  const char* logged;
  double earliest, latest;  // when the check ends, in seconds from the start
};

void PrintTo(const OfflineCase& c, std::ostream* os) {
  *os << c.name;
}

class FirstStartOffline : public BootTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(FirstStartOffline, CreatesTheDataKeepsTheShippedListAndTellsTheStory) {
  const OfflineCase& c = GetParam();
  if (c.serverDown) {
    server.Stop();
  } else {
    server.Serve(kVersionPath, Reply::Hang());
  }
  Open(kBootSceneName);
  EXPECT_EQ(tree.FindAny("WordDataLoad"), nullptr) << "the boot scene holds no word database";
  const double start = eng::Time::GameTime();
  ASSERT_TRUE(RunUntil([&] { return Boot()->_onWebData; }, 5));
  const double checked = eng::Time::GameTime() - start;
  EXPECT_GE(checked, c.earliest);
  EXPECT_LE(checked, c.latest);
  EXPECT_TRUE(LoggedLine(c.logged));
  EXPECT_FALSE(eng::Log::Contains("Need Update!!!!!!"));

  ASSERT_TRUE(RunUntilScene("Story", 1));
  EXPECT_EQ(keys::kInstall.Get(), "1");
  EXPECT_TRUE(keys::kWordDataVersion.Has());
  EXPECT_EQ(Prefs::GetInt(keys::kWordDataVersion.Name(), -1), 0);
  EXPECT_EQ(keys::kWordData.Get(), ShippedList());

  for (int line = 0; line < 10; ++line) {
    ASSERT_TRUE(RunUntilActive("Bn_Next", 3)) << "line " << line;
    Click("Bn_Next");
    ASSERT_TRUE(RunUntil([&] { return tree.Find("Bn_Next") == nullptr; }, 1));
  }
  ASSERT_TRUE(RunUntilScene("Intro", 1));
  EXPECT_EQ(lobbyBuilds, 1);
  ASSERT_NE(WordDataLoad::_wordDataLoad, nullptr);
  EXPECT_EQ(WordDataLoad::_wordDataLoad->_wordDataDbJp[kit::kLastWordId], "shipped-en-684");
}

// The check starts 0.1 s after the start; a silent server is given up on the first frame on
// which more than 3 s have passed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstStartOffline,
    ::testing::Values(OfflineCase{"ServerDown", true, "파일 없음. 다운로드 실패", 0.1, 0.25},
                      OfflineCase{"NoAnswer", false, "다운로드 실패", 3.1, 3.2}),
    [](const auto& info) { return std::string(info.param.name); });

// --- later starts ---

TEST_F(BootTest, TheSameWebVersionDownloadsNothingAndGoesToTheLobby) {
  Installed(5);
  server.Serve(kVersionPath, Reply::File(VersionFile(5)));
  server.Serve(kWordListPath, Reply::File(WebList()));
  Open(kBootSceneName);
  ASSERT_TRUE(RunUntilScene("Intro", 3));
  EXPECT_TRUE(eng::Log::Contains("Last Version!!"));
  EXPECT_EQ(server.CountFor(kWordListPath), 0);
  EXPECT_EQ(keys::kWordDataVersion.Get(), 5);
  EXPECT_EQ(keys::kWordData.Get(), StoredList());
  EXPECT_FALSE(eng::Log::Contains("Scene 'Story' loaded"));
}

TEST_F(BootTest, AnotherWebVersionIsDownloadedStoredAndReadInTheSameRun) {
  Installed(5);
  // File-sharing hosts answer through redirects.
  server.Serve(kVersionPath, Reply::Redirect(302, "/shared/version"));
  server.Serve("/shared/version", Reply::File(VersionFile(3)));
  server.Serve(kWordListPath, Reply::Redirect(301, "/shared/list"));
  server.Serve("/shared/list", Reply::File(WebList()));
  Open(kBootSceneName);

  std::vector<std::string> shown;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (eng::Label* label = LabelOf("Label_LoadingInfo")) {
          if (shown.empty() || shown.back() != label->Text()) shown.push_back(label->Text());
        }
        return engine.GetScenes().ActiveName() == "Intro";
      },
      3));
  EXPECT_EQ(shown,
            (std::vector<std::string>{"", InstallMgr::kCheckingText, InstallMgr::kUpdatingText}));
  EXPECT_TRUE(eng::Log::Contains("Need Update!!!!!!"));
  EXPECT_TRUE(eng::Log::Contains("New data save complete."));
  EXPECT_EQ(keys::kWordDataVersion.Get(), 3);
  EXPECT_EQ(keys::kWordData.Get(), WebList());
  ASSERT_NE(WordDataLoad::_wordDataLoad, nullptr);
  EXPECT_EQ(WordDataLoad::_wordDataLoad->_wordDataDbKr[0], "web-kr-0");
}

// Each case is one start on the same device; none changes the stored list or version, none
// asks for the word list, and every one goes on to the lobby.
TEST_F(BootTest, RefusedVersionFilesKeepTheStoredList) {
  Installed(5);
  server.Serve(kWordListPath, Reply::File(WebList()));
  server.Serve("/gone", Reply::Status(503, VersionFile(3)));
  const std::string xml = "<?xml version=\"1.0\"?>";
  struct Case {
    const char* name;
    Reply reply;
  } cases[] = {
      {"not XML", Reply::File("version_3_")},
      {"XML error page", Reply::Status(404, VersionFile(3))},
      {"error status after a redirect", Reply::Redirect(302, "/gone")},
      {"letters in the number", Reply::File(xml + "_3a_")},
      {"a fraction", Reply::File(xml + "_3.5_")},
      {"no second field", Reply::File(xml)},
      {"an empty second field", Reply::File(xml + "__3_")},
      {"a number beyond int", Reply::File(xml + "_99999999999_")},
      {"an empty body", Reply::File("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::SetCapture(true);
    server.Serve(kVersionPath, c.reply);
    Open(kBootSceneName);
    ASSERT_TRUE(RunUntilScene("Intro", 3));
    EXPECT_FALSE(eng::Log::Contains("Need Update!!!!!!"));
    EXPECT_FALSE(eng::Log::Contains("Last Version!!"));
    EXPECT_EQ(keys::kWordDataVersion.Get(), 5);
    EXPECT_EQ(keys::kWordData.Get(), StoredList());
  }
  EXPECT_EQ(server.CountFor(kWordListPath), 0);
}

// After a version mismatch each case fails the word-list download in another way: the stored
// list and version stay, so the next start tries again, and that one stores the list.
TEST_F(BootTest, AFailedWordListDownloadChangesNothingAndIsRetried) {
  Installed(5);
  server.Serve(kVersionPath, Reply::File(VersionFile(3)));
  std::vector<int> withoutMiddle = IdsUpTo(kit::kLastWordId);
  withoutMiddle.erase(withoutMiddle.begin() + 300);
  std::string twice = WebList();
  twice.insert(twice.find("</rows>"), WordElement(7, "again", "again"));
  std::string unnamed = WebList();
  unnamed.replace(unnamed.find("English='web-en-12'"), 19, "Spanish='web-en-12'");
  struct Case {
    const char* name;
    Reply reply;
    const char* logged;
  } cases[] = {
      {"a complete list with an error status", Reply::Status(500, WebList()),
       "파일 없음. 다운로드 실패"},
      {"an error page", Reply::Status(404, "<html>Not found</html>"), "파일 없음. 다운로드 실패"},
      {"not XML", Reply::File("WORD_0 k"), "파일 없음. 다운로드 실패"},
      {"the last word missing", Reply::File(WordList(IdsUpTo(kit::kLastWordId - 1), "web")),
       "WORD_684 is missing"},
      {"a word in the middle missing", Reply::File(WordList(withoutMiddle, "web")),
       "WORD_300 is missing"},
      {"an id twice", Reply::File(twice), "WORD_7 appears more than once"},
      {"a language attribute missing", Reply::File(unnamed), "WORD_12 has no 'English'"},
      {"cut off half-way", Reply::File(WebList().substr(0, WebList().size() / 2)),
       "not well-formed"},
      {"no answer", Reply::Hang(), "No answer from"},
  };
  int requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::SetCapture(true);
    server.Serve(kWordListPath, c.reply);
    Open(kBootSceneName);
    ASSERT_TRUE(RunUntilScene("Intro", 5));
    EXPECT_EQ(server.CountFor(kWordListPath), ++requests);
    EXPECT_TRUE(eng::Log::Contains("Need Update!!!!!!"));
    EXPECT_TRUE(eng::Log::Contains(c.logged));
    EXPECT_FALSE(eng::Log::Contains("New data save complete."));
    EXPECT_EQ(keys::kWordDataVersion.Get(), 5);
    EXPECT_EQ(keys::kWordData.Get(), StoredList());
  }

  server.Serve(kWordListPath, Reply::File(WebList()));
  Open(kBootSceneName);
  ASSERT_TRUE(RunUntilScene("Intro", 3));
  EXPECT_EQ(keys::kWordDataVersion.Get(), 3);
  EXPECT_EQ(keys::kWordData.Get(), WebList());
}

TEST_F(BootTest, TheHandOverHappensOnce) {
  Installed(5);
  server.Serve(kVersionPath, Reply::File(VersionFile(5)));
  Open(kBootSceneName);
  ASSERT_TRUE(RunUntil([&] { return Boot()->_onComplete; }, 3));
  PreLoading* lobby = Boot()->_goIntro.Get();
  ASSERT_NE(lobby, nullptr);
  EXPECT_TRUE(lobby->Enabled());
  // Once its sequence has started, the loader is switched off again: it stays off while the
  // boot controller keeps running (the sequence itself still changes the scene).
  Frame();
  lobby->SetEnabled(false);
  Run(0.2);
  ASSERT_EQ(engine.GetScenes().ActiveName(), kBootSceneName);
  EXPECT_FALSE(lobby->Enabled());
  EXPECT_FALSE(Boot()->_goStroy->Enabled());
  ASSERT_TRUE(RunUntilScene("Intro", 1));
  Run(1);
  EXPECT_EQ(lobbyBuilds, 1);
}

// --- a game that ships a newer word list than the one it stored ---

// The shipped word list as a given version of the game carries it, its version on the root.
std::string ShippedListOfVersion(int version) {
  std::string list = ShippedList();
  return list.replace(list.find("<rows>"), 6,
                      "<rows Version=\"" + std::to_string(version) + "\">");
}

// The word voices ship with the game by word id: a stored list older than the shipped one
// gives way to it at start, before the web is asked; an equal or newer one stays.
TEST_F(BootTest, AStoredListOlderThanTheShippedOneIsReplacedByIt) {
  ShipText("text/WordList.xml", ShippedListOfVersion(20));
  server.Serve(kVersionPath, Reply::File(VersionFile(20)));
  struct Case {
    const char* name;
    int stored;
    bool replaced;
  } cases[] = {{"older", 5, true}, {"as new", 20, false}, {"newer, from the web", 25, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::SetCapture(true);
    Installed(c.stored);
    Open(kBootSceneName);
    ASSERT_TRUE(RunUntilScene("Intro", 3));
    EXPECT_EQ(eng::Log::Contains("The shipped word list (version 20) replaces"), c.replaced);
    EXPECT_EQ(keys::kWordDataVersion.Get(), c.replaced ? 20 : c.stored);
    EXPECT_EQ(keys::kWordData.Get(),
              c.replaced ? ShippedListOfVersion(20) : StoredList());
    if (c.replaced) {  // the first start of this run, which creates the word database
      ASSERT_NE(WordDataLoad::_wordDataLoad, nullptr);
      EXPECT_EQ(WordDataLoad::_wordDataLoad->_wordDataDbJp[3], "shipped-en-3");
    }
  }
}

TEST_F(BootTest, AFirstStartStoresTheShippedListWithItsVersion) {
  ShipText("text/WordList.xml", ShippedListOfVersion(20));
  server.Stop();
  Open(kBootSceneName);
  ASSERT_TRUE(RunUntilScene("Story", 3));
  EXPECT_EQ(keys::kWordDataVersion.Get(), 20);
  EXPECT_EQ(keys::kWordData.Get(), ShippedListOfVersion(20));
}

// The web still wins over the stored list, but not with a list older than the one shipped:
// a device would otherwise swap the two at every start, and speak the shipped voices over
// the web list's words.
TEST_F(BootTest, AWebListOlderThanTheShippedOneIsNotTaken) {
  ShipText("text/WordList.xml", ShippedListOfVersion(20));
  server.Serve(kWordListPath, Reply::File(WebList()));
  Installed(5);
  server.Serve(kVersionPath, Reply::File(VersionFile(3)));
  Open(kBootSceneName);
  ASSERT_TRUE(RunUntilScene("Intro", 3));
  EXPECT_TRUE(eng::Log::Contains("older than the one shipped"));
  EXPECT_EQ(server.CountFor(kWordListPath), 0);
  EXPECT_EQ(keys::kWordDataVersion.Get(), 20);
  EXPECT_EQ(keys::kWordData.Get(), ShippedListOfVersion(20));

  // A newer one is taken, and stays at the next start.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    server.Serve(kVersionPath, Reply::File(VersionFile(21)));
    Open(kBootSceneName);
    ASSERT_TRUE(RunUntilScene("Intro", 3));
    EXPECT_EQ(server.CountFor(kWordListPath), 1);
    EXPECT_EQ(keys::kWordDataVersion.Get(), 21);
    EXPECT_EQ(keys::kWordData.Get(), WebList());
  }
}

TEST(WordListVersionTest, TheRootsVersionAttribute) {
  const std::string xml = "<?xml version=\"1.0\"?>";
  struct Case {
    std::string text;
    int version;
  } cases[] = {
      {xml + "<rows Version=\"20261225\"><WORD_0 English='k' Japanese='ㄱ'/></rows>", 20261225},
      {xml + "<rows Version='7' Other='x'/>", 7},
      {xml + "<rows><WORD_0 Version='9'/></rows>", 0},
      {xml + "<rows Version=''/>", 0},
      {xml + "<rows Version='-3'/>", 0},
      {xml + "<rows Version='3a'/>", 0},
      {xml + "<rows Version='2147483648'/>", 0},
      {xml + "<rows Version='5'>", 0},  // not well-formed
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(WordListVersion(c.text), c.version) << c.text;
}

TEST(WebVersion, TheSecondFieldAsADecimalInteger) {
  const std::string xml = "<?xml version=\"1.0\"?>";
  struct Case {
    std::string text;
    std::optional<int> version;
  } cases[] = {
      {xml + "_7_", 7},
      {xml + "_0_", 0},
      {xml + "_12", 12},
      {xml + "_ 12 _", 12},
      {xml + "_12\r\n", 12},
      {xml + "_-3_", -3},
      {xml + "_2147483647_", 2147483647},
      {xml, std::nullopt},
      {xml + "__", std::nullopt},
      {xml + "_ _", std::nullopt},
      {xml + "_1.5_", std::nullopt},
      {xml + "_0x1F_", std::nullopt},
      {xml + "_1 2_", std::nullopt},
      {xml + "_+3_", std::nullopt},
      {xml + "_2147483648_", std::nullopt},
      {xml + "_seven_7_", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstallMgr::WebVersion(c.text), c.version) << c.text;
  }
}

}  // namespace
}  // namespace qm::test
