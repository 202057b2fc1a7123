// The battle's set-up and rhythm in game time: the fighters the store asks for, the answer
// time, the waits between turns, pausing, the back key, and that a player can reach every
// control the battle offers.
#include <fstream>
#include <map>
#include <set>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "engine/render/DrawList.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "game/battle/UiGauge.h"
#include "game/core/WordDataLoad.h"
#include "game/core/AdMobManager.h"
#include "game/util/BN_SendMessageWithInt.h"

namespace qm::test {
namespace {

using eng::Time;

// The wait ends at `expected` seconds, give or take the frames a few waits round up to.
void ExpectAbout(std::optional<double> actual, double expected) {
  ASSERT_TRUE(actual) << "never happened (expected after " << expected << " s)";
  EXPECT_GE(*actual, expected - 1e-6);
  EXPECT_LE(*actual, expected + BattleRun::kSlack);
}

class BattleFlow : public BattleTest {
 protected:
  bool BannerBShown() {
    const int id = AdMobManager::_adMobManager->bannerViewB;
    return engine.GetAds().Banners().at(id).shown;
  }
  bool Cleared() { return Text("Label_Question").empty(); }
  // The game time from now until the next question awaits an answer.
  std::optional<double> NextQuestion() {
    return TimeUntil([this] { return Battle()._isWait; });
  }
};

TEST(BattleSetUp, FightersComeFromTheStoredStageHeroAndLevel) {
  struct Case {
    int stage, hero, level;
    const char* heroLabel;
    const char* monsterLabel;
    int heroHp, monsterHp;
    const char* monsterModel;
    const char* score;
  } cases[] = {
      {0, 0, 1, "Lv.1 Lancelot", "Lv.1 Orc soldier", 101, 108, "Monster_0", "0 | 0"},
      {7, 3, 4, "Lv.4 Merlin", "Lv.8 Orc gladiator", 204, 178, "Monster_1", "0 | 0"},
      {100001, 0, 1, "Lv.1 Lancelot", "Lv.?? Orc chief", 101, 1000118, "Monster_3", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    BattleRun run;
    run.Open({.stage = c.stage, .hero = c.hero, .level = c.level});
    run.Advance(1.0);
    EXPECT_EQ(run.Text("Label_Top_HeroInfo"), c.heroLabel);
    EXPECT_EQ(run.Text("Label_Top_MonsterInfo"), c.monsterLabel);
    EXPECT_EQ(run.Text("Label_Score"), c.score);
    EXPECT_EQ(run.Battle()._hpHero, c.heroHp);
    EXPECT_EQ(run.Battle()._hpMonster, c.monsterHp);
    EXPECT_EQ(run.tree.FindAny("HeroPic")->GetComponent<eng::Sprite>()->_spriteName,
              "HeroPic_" + std::to_string(c.hero));
    // The models are copies of the templates, placed inside the fighters' boxes.
    eng::SceneObject* hero =
        run.tree.FindAny("HeroBox")->FindChild("HeroModel_" + std::to_string(c.hero));
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->ActiveInHierarchy());
    EXPECT_NE(run.tree.FindAny("MonsterBox")->FindChild(c.monsterModel), nullptr);
    // The hit-point gauges fill up to the fighters' hit points.
    EXPECT_EQ(run.tree.FindAny("Gauge_HpHero")->GetComponent<UiGauge>()->_maxValue, c.heroHp);
    EXPECT_FALSE(eng::Log::Contains("not found"));
  }
}

TEST(BattleSetUp, AnswerTimeIsFourAndAHalfSecondsPlusTheHerosTimeAbility) {
  struct Case {
    int hero;
    float seconds;
  } cases[] = {{0, 4.5f}, {1, 5.0f}, {5, 6.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hero);
    BattleRun run;
    run.Open({.hero = c.hero});
    run.UntilQuestion();
    EXPECT_FLOAT_EQ(run.Timer()._setTime, c.seconds);
    ExpectAbout(run.TimeUntil([&] { return run.Text("Label_Judgment") == "[ff0000]Time Over"; }),
                c.seconds);
  }
}

TEST(BattleQuestion, PronunciationShowsFromWordOneHundredFortyWhileWanted) {
  struct Case {
    int stage, romanization;
    bool shown;
  } cases[] = {{29, 1, true}, {29, 0, false}, {20, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " option " << c.romanization);
    BattleRun run;
    run.engine.GetStore().SetInt("Romanization", c.romanization);
    run.Open({.stage = c.stage});
    run.UntilQuestion();
    const std::string& studied =
        WordDataLoad::_wordDataLoad->_wordDataDbKr.at(run.Battle()._correctAnswer);
    const size_t open = studied.find('[');
    // Stage 29's words carry a reading ("할머니[halmŏni]"); the question shows the word alone.
    ASSERT_EQ(open != std::string::npos, c.stage == 29);
    EXPECT_EQ(run.Text("Label_Question"), studied.substr(0, open));
    EXPECT_EQ(run.Text("Label_PronunciationWord"), c.shown ? studied.substr(open) : "");
    // Button k shows the meaning of the word id on it, wherever the shuffle put it.
    for (int k = 0; k < 4; ++k) {
      eng::SceneObject* bn = run.tree.FindAny("Bn_Ex" + std::to_string(k));
      const int id = bn->GetComponent<BN_SendMessageWithInt>()->_value;
      EXPECT_EQ(run.Text("Label_Ex" + std::to_string(k)),
                WordDataLoad::_wordDataLoad->_wordDataDbJp.at(id));
    }
  }
}

TEST_F(BattleFlow, TurnsFollowEachOtherAtTheirFixedWaits) {
  Open({});
  // The fighters appear at 0.5 and 0.7 s, the first question at 2.7 s.
  ExpectAbout(TimeUntil([this] { return Active("HeroBox"); }), 0.5 + kFrame);
  EXPECT_FALSE(Active("MonsterBox"));
  ExpectAbout(TimeUntil([this] { return Active("MonsterBox"); }), 0.2);
  ExpectAbout(NextQuestion(), 2.0);
  EXPECT_NEAR(Time::GameTime() - sceneStart, 2.7, kSlack);

  // An ordinary blow: the board is cleared at 3.0 s and the next question asked at 3.5 s;
  // a time-out is followed like an answer.
  Click("Bn_Ex0");
  ExpectAbout(TimeUntil([this] { return Cleared(); }), 3.0);
  ExpectAbout(NextQuestion(), 0.5);
  Click("Bn_Ex1");
  ExpectAbout(NextQuestion(), 3.5);
  LetTimeRunOut();
  ExpectAbout(NextQuestion(), 3.5);
  EXPECT_EQ(Battle()._questionCount, 4);  // the timed-out question counts

  // The answer that fells the monster: grave at 1.5 s, clear at 2.0 s, result at 4.0 s.
  for (int i = 0; i < 3; ++i) {
    Click("Bn_Ex0");
    UntilQuestion();
  }
  ASSERT_LE(Battle()._hpMonster, 24);
  Click("Bn_Ex0");
  ExpectAbout(TimeUntil([this] { return Active("MonsterGrave"); }), 1.5);
  ExpectAbout(TimeUntil([this] { return Active("Fx_Clear"); }), 0.5);
  ExpectAbout(TimeUntil([this] { return ResultOpened(); }), 2.0);
  // The stars come one by one, 0.4, 0.6 and 0.8 s after the result opens.
  EXPECT_EQ(Battle()._battleQuality, 2);  // a wrong answer and a time-out taken
  ExpectAbout(TimeUntil([this] { return Active("Star_0"); }), 0.4);
  ExpectAbout(TimeUntil([this] { return Active("Star_1"); }), 0.2);
  Advance(1.0);
  EXPECT_FALSE(Active("Star_2"));
}

TEST_F(BattleFlow, TheGameOverPanelGlidesInFourSecondsAfterTheFatalBlow) {
  Open({.stage = 136, .hero = 0});
  AnswerWrong();
  ExpectAbout(TimeUntil([this] { return Active("Fx_GameOver"); }), 2.0);
  EXPECT_FALSE(Heading("Panel_PreResult", {0, 0}));
  ExpectAbout(TimeUntil([this] { return Heading("Panel_PreResult", {0, 0}); }), 2.0);
  Advance(1.5);
  EXPECT_TRUE(At("Panel_PreResult", {0, 0}));
}

TEST_F(BattleFlow, PauseTakesEffectAfterAThirdOfASecondAndFreezesTheAnswerTimer) {
  Open({});
  UntilQuestion();
  Click("Bn_Pause");
  // The battle goes on for 0.3 s: the timer still counts down.
  const float before = Timer()._leftTime;
  ExpectAbout(TimeUntil([] { return Time::TimeScale() == 0; }), 0.3);
  EXPECT_LT(Timer()._leftTime, before - 0.25f);
  EXPECT_TRUE(BannerBShown());

  // Paused: the panel is in, nothing moves, and the time never runs out.
  const float frozen = Timer()._leftTime;
  const double gameTime = Time::GameTime();
  Advance(6.0);
  EXPECT_TRUE(At("Panel_Pause", {0, 0}));
  EXPECT_FLOAT_EQ(Timer()._leftTime, frozen);
  EXPECT_EQ(Time::GameTime(), gameTime);
  EXPECT_TRUE(Battle()._isWait);

  // Resumed: the panel leaves, the banner hides and the rest of the answer time runs out.
  Click("Bn_PanelPause_Close");
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_FALSE(BannerBShown());
  ExpectAbout(TimeUntil([this] { return !Battle()._isWait; }), frozen);
  Advance(1.0);
  EXPECT_TRUE(At("Panel_Pause", {1500, 0}));
}

TEST_F(BattleFlow, ResumingBeforeThePauseTakesEffectCancelsIt) {
  Open({});
  UntilQuestion();
  Click("Bn_Pause");
  Advance(0.1);
  Click("Bn_PanelPause_Close");
  Advance(1.5);
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_TRUE(At("Panel_Pause", {1500, 0}));
}

TEST(BattleBackKey, PressesTheSameButtonsAsThePlayerOnAndroidOnly) {
  enum class Before { Playing, Paused, PausePending };
  struct Case {
    const char* platform;
    Before before;
    float scaleAfter;  // one second after the key
    bool panelIn;
  } cases[] = {
      {"Android", Before::Playing, 0, true},       // pauses like "Bn_Pause"
      {"Android", Before::Paused, 1, false},       // resumes like "Bn_PanelPause_Close"
      {"Android", Before::PausePending, 0, true},  // still running: "Bn_Pause" again
      {"Linux", Before::Playing, 1, false},        // nothing
      {"IPhonePlayer", Before::Paused, 0, true},   // nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platform << " " << static_cast<int>(c.before));
    BattleRun run;
    run.Open({.platform = c.platform});
    run.UntilQuestion();
    if (c.before != Before::Playing) run.Click("Bn_Pause");
    run.Advance(c.before == Before::Paused ? 1.5 : 0.1);
    run.BackKey();
    run.Advance(1.5);
    EXPECT_EQ(Time::TimeScale(), c.scaleAfter);
    EXPECT_EQ(run.At("Panel_Pause", {0, 0}), c.panelIn);
  }
}

// Every control the player needs at a moment is on screen and nothing drawn above takes its
// touch (the bottom banner, the pause banner, a panel's backdrop).
class Reachable : public BattleFlow {
 protected:
  void ExpectReachable(const std::vector<std::string>& names) {
    eng::DrawList drawn;
    drawn.Build(tree, &engine.GetAds());
    for (const std::string& name : names) {
      eng::SceneObject* obj = tree.Find(name);
      ASSERT_NE(obj, nullptr) << name;
      const auto centre = eng::OnScreenCentre(obj);
      ASSERT_TRUE(centre) << name << " is off screen";
      const auto cover = drawn.CoverAt(obj, *centre);
      EXPECT_FALSE(cover) << name << " is covered by " << cover.value_or("");
    }
  }
};

TEST_F(Reachable, AnswersPauseResultAndNextStageControls) {
  Open({});
  UntilQuestion();
  ExpectReachable({"Bn_Ex0", "Bn_Ex1", "Bn_Ex2", "Bn_Ex3", "Bn_Pause"});
  Click("Bn_Pause");
  Advance(1.5);
  ASSERT_TRUE(BannerBShown());
  ExpectReachable({"Bn_PanelPause_Close", "Bn_PauseGoLobby", "Bn_Quit"});
  Click("Bn_PanelPause_Close");
  WinStage();
  Advance(1.5);
  ExpectReachable({"Bn_Retry", "Bn_GoLobby", "Bn_GoNext", "Bn_SeeAdsGoldDouble"});
  Click("Bn_GoNext");
  Advance(1.5);
  ExpectReachable({"Bn_StartNextStage", "Bn_Close_NextStageInfo", "WordStats_0", "WordStats_4",
                   "Bn_BookmarkWord_0", "Bn_BookmarkWord_4"});
}

TEST_F(Reachable, GameOverChoices) {
  Open({.stage = 136});
  LoseAllHitPoints();
  Advance(5.0);
  ExpectReachable({"Bn_SpendRubyRebirth", "Bn_SeeAdsRebirth", "Bn_GiveUp"});
}

// The art is rendered at the size each sprite is drawn at, from the game's sprite table.
TEST_F(BattleTest, EverySpriteIsListedAtTheSizeItIsDrawn) {
  // A sprite drawn at more than one size is listed once per size.
  std::map<std::string, std::set<std::pair<float, float>>> listed;
  std::ifstream list(std::string(QM_SOURCE_ASSETS) + "/art/sprites.txt");
  ASSERT_TRUE(list) << "no sprite table";
  for (std::string line; std::getline(list, line);) {
    std::istringstream fields(line);
    std::string name, svg;
    float w = 0, h = 0;
    if (line.empty() || line[0] == '#' || !(fields >> name >> svg >> w >> h)) continue;
    EXPECT_TRUE(listed[name].emplace(w, h).second) << name << " listed twice at one size";
  }
  Open({});
  int sprites = 0;
  tree.ForEach([&](eng::SceneObject& obj) {
    const auto* sprite = obj.GetComponent<eng::Sprite>();
    if (!sprite || obj.IsPersistent()) return;
    ++sprites;
    const auto* rect = obj.GetComponent<eng::LayoutRect>();
    auto it = listed.find(sprite->_spriteName);
    ASSERT_NE(it, listed.end()) << sprite->_spriteName << " on " << obj.Name() << " is not listed";
    EXPECT_TRUE(it->second.count({rect->_width, rect->_height}))
        << sprite->_spriteName << " is drawn at a size it is not listed at";
  });
  EXPECT_GT(sprites, 50);
}

// A web page cannot close itself: its pause panel has no quit control; the others stay
// where they are.
TEST_F(Reachable, WhereTheGameCannotQuitThePausePanelHasNoQuitControl) {
  engine.GetApp().canQuit = false;
  Open({});
  UntilQuestion();
  Click("Bn_Pause");
  Advance(1.5);
  ExpectReachable({"Bn_PanelPause_Close", "Bn_PauseGoLobby"});
  EXPECT_EQ(tree.Find("Bn_Quit"), nullptr);
}

// The shown question as a debug line (the web page's console, where a tester has no script):
// written with the label's text, and only while debug lines are on.
TEST_F(BattleFlow, EachShownQuestionIsADebugLineWhileDebugLinesAreOn) {
  Open({});
  UntilQuestion();
  EXPECT_FALSE(eng::Log::Contains("Question shown: "));
  eng::Log::SetDebugLines(true);
  WinStage();
  eng::Log::SetDebugLines(false);
  std::vector<std::string> shown;
  for (const std::string& line : eng::Log::Captured()) {
    if (line.starts_with("Question shown: ")) shown.push_back(line.substr(16));
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), Text("Label_Question"));
}

}  // namespace
}  // namespace qm::test
