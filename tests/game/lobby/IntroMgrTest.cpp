// The lobby controller in the real lobby: currency labels and spend rules, the message boxes'
// timing, the hero display, the music and player id, and entering a stage with and without
// energy, clicked once or many times.
#include <limits>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/LayoutRect.h"
#include "game/core/PreLoading.h"
#include "game/core/WordDataLoad.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/IntroMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

using namespace eng;

class IntroMgrTest : public LobbyTest {
 protected:
  IntroMgr& Lobby() { return *IntroMgr::_introMgr; }
  bool LoaderEnabled() { return Get<PreLoading>("PreLoading")->Enabled(); }
  float Width(const std::string& gauge) { return LayoutRect::Of(Any(gauge))._width; }
};

TEST_F(IntroMgrTest, CurrencyLabelsGroupThousandsAndShowZero) {
  struct Case {
    int value;
    const char* shown;
  } cases[] = {{0, "0"}, {7, "7"}, {1234, "1,234"}, {150000, "150,000"}, {12345678, "12,345,678"}};
  Store().SetInt("MyGold", 1234);
  EnterLobby();
  EXPECT_EQ(Text("Label_MyGold"), "1,234");  // loaded at the lobby's start
  EXPECT_EQ(Text("Label_MyRuby"), "0");
  for (const Case& c : cases) {
    Store().SetInt("MyGold", c.value);
    Store().SetInt("MyRuby", c.value);
    Lobby().UpdateMyAsset();
    EXPECT_EQ(Text("Label_MyGold"), c.shown) << c.value;
    EXPECT_EQ(Text("Label_MyRuby"), c.shown) << c.value;
  }
}

TEST_F(IntroMgrTest, SpendingMoreThanIsHeldChangesNothing) {
  Store().SetInt("MyRuby", 29);
  Store().SetInt("MyGold", 500);
  EnterLobby();
  Lobby().SpendRuby(30);
  EXPECT_EQ(Lobby()._myRuby, 29);
  EXPECT_EQ(Store().GetInt("MyRuby"), 29);
  EXPECT_EQ(Text("Label_MyRuby"), "29");

  Lobby().SpendGold(500);  // exactly what is held
  EXPECT_EQ(Lobby()._myGold, 0);
  EXPECT_EQ(Store().GetInt("MyGold"), 0);
  EXPECT_EQ(Text("Label_MyGold"), "0");
}

TEST_F(IntroMgrTest, AddingWritesThroughAndStopsAtTheEndOfTheRange) {
  Store().SetInt("MyGold", 10);
  EnterLobby();
  Lobby().SubmitGold(-5);  // not refused: it lowers the gold
  EXPECT_EQ(Store().GetInt("MyGold"), 5);
  Lobby().SubmitEventRuby(1500);
  EXPECT_EQ(Store().GetInt("MyRuby"), 1500);
  EXPECT_EQ(Text("Label_MyRuby"), "1,500");
  // A sum past the 32-bit store value would turn negative; it stops at the largest value.
  Lobby().SubmitGold(std::numeric_limits<int>::max());
  EXPECT_EQ(Store().GetInt("MyGold"), std::numeric_limits<int>::max());
}

TEST_F(IntroMgrTest, ASecondMessageReplacesTheTextAndTheBoxLeavesWithTheFirst) {
  EnterLobby();
  SceneObject* box = Any("WarningMessage");
  EXPECT_EQ(box->LocalPosition().x, 1500);
  Lobby().Object()->SendMessage("ShowWarningMessage", std::string("first"));
  EXPECT_EQ(Text("LabelWarningMessage"), "first");
  EXPECT_EQ(box->LocalPosition(), Vec3(0, 270, 0));
  Run(1.0);
  Lobby().Object()->SendMessage("ShowWarningMessage", std::string("second"));
  EXPECT_EQ(Text("LabelWarningMessage"), "second");  // at once
  Run(0.95);
  EXPECT_EQ(box->LocalPosition(), Vec3(0, 270, 0));
  Run(0.1);  // 2 s after the first warning
  EXPECT_EQ(box->LocalPosition(), Vec3(1500, 270, 0));
  EXPECT_EQ(Text("LabelWarningMessage"), "second");
}

TEST_F(IntroMgrTest, EachBoxShowsAtItsOwnHeight) {
  EnterLobby();
  struct Case {
    const char* message;
    const char* box;
    const char* label;
    float y;
  } cases[] = {{"ShowWarningMessage", "WarningMessage", "LabelWarningMessage", 270},
               {"ShowInfoMessage", "InfoMessage", "LabelInfoMessage", 270},
               {"ShowInfoMessageLvUp", "InfoMessageLvUp", "LabelInfoLvUpMessage", 220}};
  for (const Case& c : cases) {
    Lobby().Object()->SendMessage(c.message, std::string(c.box));
    EXPECT_EQ(Text(c.label), c.box);
    EXPECT_EQ(Any(c.box)->LocalPosition(), Vec3(0, c.y, 0)) << c.box;
  }
  Run(2.1);
  for (const Case& c : cases) EXPECT_EQ(Any(c.box)->LocalPosition(), Vec3(1500, c.y, 0)) << c.box;
}

TEST_F(IntroMgrTest, HeroDisplayShowsTheSelectedHero) {
  Store().SetInt("Hero_2", 3);
  Store().SetInt("SelectHero", 2);
  EnterLobby();
  EXPECT_EQ(Text("Label_HeroLv"), "LV.3");
  EXPECT_EQ(Text("Label_HeroBuyCost"), "900");
  EXPECT_EQ(Text("Label_HeroName"), "Percival");
  EXPECT_EQ(Text("Label_HeroSkill"), "Shield_x1");
  EXPECT_EQ(Lobby()._heroHp, 103);
  EXPECT_EQ(Lobby()._heroPa, 27);
  EXPECT_EQ(Lobby()._heroPd, 7);
  // Grades 1, 2, 1: widths 64, 117, 64.
  EXPECT_EQ(Width("Gauge_Hp"), 64);
  EXPECT_EQ(Width("Gauge_ATK"), 117);
  EXPECT_EQ(Width("Gauge_DEF"), 64);
  SceneObject* slot = Any("HeroSlot");
  ASSERT_EQ(slot->ChildCount(), 1u);
  EXPECT_EQ(slot->Child(0)->Name(), "HeroModel_2");
  EXPECT_TRUE(slot->Child(0)->ActiveInHierarchy());
  EXPECT_EQ(slot->Child(0)->LocalPosition(), Vec3(0, 0, 0));

  // Shown again for another hero: the old model goes, one model stays.
  Store().SetInt("Hero_8", 10);
  Store().SetInt("SelectHero", 8);
  Lobby().CallHeroObject();
  Frames(1);
  ASSERT_EQ(slot->ChildCount(), 1u);
  EXPECT_EQ(slot->Child(0)->Name(), "HeroModel_8");
  EXPECT_EQ(Text("Label_HeroBuyCost"), "9,000");
  EXPECT_EQ(Width("Gauge_Hp"), 170);
  EXPECT_EQ(Width("Gauge_ATK"), 170);
  EXPECT_EQ(Width("Gauge_DEF"), 64);
}

// The price label shows the price in full: a level near 2^31 wraps round in 32 bits.
TEST_F(IntroMgrTest, LevelUpPriceIsShownInFullAtTheLargestLevels) {
  struct Case {
    int hero, level;
    const char* shown;
  } cases[] = {
      {8, 2147483647, "1,932,735,282,300"},
      {0, 21474837, "2,147,483,700"},  // just past 2^31 - 1: 32 bits would show it negative
      {3, 4, "1,600"},
  };
  EnterLobby();
  for (const Case& c : cases) {
    Store().SetInt("Hero_" + std::to_string(c.hero), c.level);
    Store().SetInt("SelectHero", c.hero);
    Lobby().CallHeroObject();
    EXPECT_EQ(Text("Label_HeroBuyCost"), c.shown) << c.hero << " at " << c.level;
  }
}

TEST_F(IntroMgrTest, StartShowsThePlayerIdAndPlaysTheMusicAtTheStoredVolume) {
  Store().SetString("UserId", "Player4821511");
  EnterLobby();
  EXPECT_EQ(Text("LabelUserId"), "Player4821511");
  SceneObject* bgm = tree.Find("BGM");
  ASSERT_NE(bgm, nullptr);
  auto* music = bgm->GetComponent<AudioSource>();
  EXPECT_TRUE(music->_loop);
  EXPECT_EQ(music->ClipPath(), "Sound/Sound_1");
  EXPECT_EQ(music->PlayCount(), 1);
  EXPECT_FLOAT_EQ(music->_volume, 0.15f);  // the music default, stored before the music starts
  EXPECT_EQ(tree.FindAll("BGM").size(), 1u);
}

TEST_F(IntroMgrTest, EnteringSpendsOnePointHoweverOftenTheStartIsClicked) {
  EnterLobby();
  EXPECT_SCRIPT(
      "click Bn_Stage_0\n"
      "click Bn_StartStage\n"
      "click Bn_StartStage\n"
      "frames 1\n"
      "click Bn_StartStage\n"
      "expect pref UserAp 999\n"
      "expect pref SelectStageNum 0\n"
      "until scene Main 5\n");
  EXPECT_EQ(Store().GetInt("UserAp"), 999);
}

TEST_F(IntroMgrTest, EnteringWithoutEnergyWarnsAndLeavesTheStartUsable) {
  EnterLobby();
  Store().SetInt("UserAp", 0);
  EXPECT_SCRIPT(
      "click Bn_Stage_0\n"
      "click Bn_StartStage\n"
      "expect text LabelWarningMessage You can't enter due to the lack of energy.\n"
      "expect pos WarningMessage 0 270\n"
      "expect pref UserAp 0\n"
      "wait 1\n"
      "expect scene Intro\n");
  EXPECT_FALSE(LoaderEnabled());
  Store().SetInt("UserAp", 1);
  EXPECT_SCRIPT("click Bn_StartStage\nexpect pref UserAp 0\n");
  EXPECT_TRUE(LoaderEnabled());
}

TEST_F(IntroMgrTest, RandomWordEntriesOverwriteOnlyTheRange) {
  EnterLobby();
  Store().SetInt("SelectStageNum", 7);
  Lobby().AllRandomWord();
  EXPECT_EQ(Store().GetInt("MinWordNum"), 0);
  EXPECT_EQ(Store().GetInt("MaxWordNum"), 684);  // the word database holds ids 0..684
  EXPECT_EQ(Store().GetInt("SelectStageNum"), 7);
  EXPECT_EQ(Store().GetInt("UserAp"), 999);
  // The entry is on its way: a further range would change the battle that is loading.
  Lobby().PartRandomWord();
  EXPECT_EQ(Store().GetInt("MaxWordNum"), 684);
  EXPECT_EQ(Store().GetInt("UserAp"), 999);
}

TEST_F(IntroMgrTest, QualityChoiceSetsFrameRateAndSync) {
  EnterLobby();
  Lobby().GameQualitySetting(false);
  EXPECT_EQ(Application::TargetFrameRate(), 30);
  EXPECT_EQ(Application::VSyncCount(), 0);
  Lobby().GameQualitySetting(true);
  EXPECT_EQ(Application::TargetFrameRate(), 60);
  EXPECT_EQ(Application::VSyncCount(), 1);
}

TEST_F(IntroMgrTest, QuitOnThePausePanelQuitsTheApplication) {
  EnterLobby();
  EXPECT_SCRIPT("key back\nframes 1\nclick Bn_Quit\n");
  EXPECT_TRUE(Application::IsQuitRequested());
}

// A web page cannot close itself: no quit control, and the bare lobby's back key, which would
// ask whether to quit, does nothing.
TEST_F(IntroMgrTest, WhereTheGameCannotQuitThereIsNoQuitControlAndNoQuitQuestion) {
  engine.GetApp().canQuit = false;
  EnterLobby();
  EXPECT_FALSE(tree.FindAny("Bn_Quit")->ActiveSelf());
  EXPECT_SCRIPT("key back\nwait 1.5\nexpect pos Panel_Pause 1500 0\n");
  EXPECT_EQ(BackKeyMgr::_backKeyMgr->_gameState, BackKeyMgr::GameState::Main);
  Lobby().GameQuit();  // a quit asked all the same is ignored
  EXPECT_FALSE(Application::IsQuitRequested());
  EXPECT_TRUE(eng::Log::Contains("this platform cannot close the game"));
}

}  // namespace
}  // namespace qm::test
