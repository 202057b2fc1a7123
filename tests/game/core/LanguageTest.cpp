// The UI language: the translation table chosen from the device language at start, the two
// language buttons, translated labels following a switch (and those made after it), the
// mends for codes and ids the table cannot serve, and the romanization switch.
#include <string>

#include "game/core/LanguageDataLoad.h"
#include "game/core/LanguageMgr.h"
#include "game/scenes/SceneKit.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

using namespace eng;

// The lobby on a device whose language is `language`.
class LanguageTest : public LobbyTest {
 protected:
  explicit LanguageTest(const char* language = "English") : LobbyTest(OnDevice(language)) {}
  static EngineSetup OnDevice(const char* language) {
    EngineSetup setup = MakeSetup();
    setup.app.systemLanguage = language;
    return setup;
  }
  LanguageDataLoad& Table() { return *LanguageDataLoad::_languageDataLoad; }
};

class OnAKoreanDevice : public LanguageTest {
 protected:
  OnAKoreanDevice() : LanguageTest("Korean") {}
};
class OnAFrenchDevice : public LanguageTest {
 protected:
  OnAFrenchDevice() : LanguageTest("French") {}
};

TEST_F(OnAKoreanDevice, TheTableStartsInKorean) {
  EnterLobby();
  EXPECT_EQ(Table()._currentLanguage, "Korean");
  EXPECT_EQ(Text("Label_OptionTitle"), "설정");
  EXPECT_EQ(Text("Label_Bn_Sound"), "사운드");
  EXPECT_FALSE(Store().HasKey("CurrentLanguage"));  // the start does not store it
}

TEST_F(OnAFrenchDevice, TheTableFallsBackToEnglish) {
  EnterLobby();
  EXPECT_EQ(Table()._currentLanguage, "English");
  EXPECT_EQ(Text("Label_OptionTitle"), "Options");
}

TEST_F(LanguageTest, ASwitchChangesEveryTranslatedLabelAtOnce) {
  EnterLobby();
  EXPECT_SCRIPT(
      "expect text Label_OptionTitle Options\n"
      "click Bn_Open_Option\n"
      "click Bn_Lang_kr\n"
      "expect pref CurrentLanguage Korean\n"
      "expect text Label_OptionTitle 설정\n"
      "expect text Label_Bn_Notification 매일 알림\n"
      "expect text Label_Language 언어\n"
      // The language buttons name each language in its own tongue; the version is not a text
      // of the table.
      "expect text Label_Bn_Lang_en English\n"
      "expect text Label_BuildVersions Build Versions : 1.0.0\n"
      "click Bn_Lang_en\n"
      "expect pref CurrentLanguage English\n"
      "expect text Label_OptionTitle Options\n");
  // The table keeps the language of the start; only its texts change.
  EXPECT_SCRIPT("click Bn_Lang_kr\n");
  EXPECT_EQ(Table()._currentLanguage, "English");
}

TEST_F(LanguageTest, ALabelMadeAfterASwitchShowsTheSwitchedLanguage) {
  EnterLobby();
  EXPECT_SCRIPT("click Bn_Open_Option\nclick Bn_Lang_kr\n");
  // A scene loaded later (the table lives on) and a label made in this one.
  engine.GetScenes().Load(kIntroSceneName);
  Frames(2);
  EXPECT_EQ(Text("Label_OptionTitle"), "설정");
  kit::Text(tree.Find("UIRoot"), "Label_Late", kit::Tr{8, "Close"}, {}, 100, 40);
  Frames(1);
  EXPECT_EQ(Text("Label_Late"), "닫기");
}

TEST_F(LanguageTest, AnotherCodeReReadsTheStoredLanguageOrChangesNothingBeforeAnySwitch) {
  EnterLobby();
  EXPECT_SCRIPT("click Bn_Open_Option\n");
  // Nothing stored yet: the labels keep their texts instead of going blank.
  Table().ChangeLanguage("fr");
  EXPECT_EQ(Text("Label_OptionTitle"), "Options");
  EXPECT_FALSE(Table()._languageDb.empty());
  EXPECT_TRUE(Log::Contains("switch 'fr' with the stored language '': nothing changes"));
  // After a switch, another code reads the table again in the stored language.
  Store().SetString("CurrentLanguage", "Korean");
  Table().ChangeLanguage("de");
  EXPECT_EQ(Text("Label_OptionTitle"), "설정");
  EXPECT_EQ(Store().GetString("CurrentLanguage"), "Korean");
}

TEST_F(LanguageTest, AnIdTheTableLacksKeepsTheLabelsOwnTextAndIsLoggedOnce) {
  EnterLobby();
  kit::Text(tree.Find("UIRoot"), "Label_Unknown", kit::Tr{100000, "Own text"}, {}, 100, 40);
  Frames(1);
  EXPECT_EQ(Text("Label_Unknown"), "Own text");
  EXPECT_SCRIPT("click Bn_Open_Option\nclick Bn_Lang_kr\nclick Bn_Lang_en\n");
  EXPECT_EQ(Text("Label_Unknown"), "Own text");
  int lines = 0;
  for (const auto& line : Log::Captured())
    lines += line.find("TRANS_100000 is not") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(LanguageTest, ADestroyedLabelIsNoLongerCalled) {
  EnterLobby();
  const size_t before = LanguageDataLoad::_languageChange.Count();
  SceneObject* late =
      kit::Text(tree.Find("UIRoot"), "Label_Late", kit::Tr{8, "Close"}, {}, 100, 40);
  Frames(1);
  EXPECT_EQ(LanguageDataLoad::_languageChange.Count(), before + 1);
  tree.Destroy(late);
  Frames(1);
  EXPECT_EQ(LanguageDataLoad::_languageChange.Count(), before);
  EXPECT_SCRIPT("click Bn_Open_Option\nclick Bn_Lang_kr\nexpect text Label_OptionTitle 설정\n");
}

TEST_F(LanguageTest, RomanizationToggledTwiceIsBackAsItWas) {
  for (int stored : {1, 0}) {
    Store().SetInt("Romanization", stored);
    engine.GetScenes().Load(kIntroSceneName);
    Frames(3);
    const bool mark = Active("CheckMarkRomanization");
    EXPECT_EQ(mark, stored == 1);
    EXPECT_SCRIPT("click Bn_Open_Option\nclick Bn_Romanization\n");
    EXPECT_EQ(Store().GetInt("Romanization"), 1 - stored);
    EXPECT_NE(Active("CheckMarkRomanization"), mark);
    EXPECT_SCRIPT("click Bn_Romanization\n");
    EXPECT_EQ(Store().GetInt("Romanization"), stored);
    EXPECT_EQ(Active("CheckMarkRomanization"), mark);
  }
}

TEST(LanguageChangeEvent, HandlersAddedAndRemovedWhileItIsRaised) {
  LanguageChangeEvent event;
  std::string calls;
  int second = 0;
  event.Add([&] {
    calls += "a";
    event.Remove(second);              // a later handler removed on the way: not called
    event.Add([&] { calls += "c"; });  // one added on the way: from the next raise on
  });
  second = event.Add([&] { calls += "b"; });
  event.Raise();
  EXPECT_EQ(calls, "a");
  event.Raise();
  EXPECT_EQ(calls, "aac");
}

}  // namespace
}  // namespace qm::test
