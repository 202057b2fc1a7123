// Whole battles to their end: clears with three, two and one stars, the hero's fall with its
// rebirth and the game-over panel's comebacks, and the infinite dungeon.
#include <algorithm>
#include <string>

#include "BattleFixture.h"
#include "engine/audio/AudioSource.h"
#include "game/battle/UiGauge.h"

namespace qm::test {
namespace {

using State = SystemMgr::GameState;

TEST_F(BattleTest, ThreeStarClearOfStageZeroWithCriticalHits) {
  Open({.rubies = 2});
  // Hero 0 at level 1 (attack 13) against monster defence 1: 12 a blow, 24 a critical one.
  // Answering at once, every blow is critical and the fifth fells the 108 hit points.
  AnswerRight();
  Advance(1.1);
  EXPECT_EQ(Text("Fx_CriDamageCountR"), "24");
  EXPECT_TRUE(Active("Fx_Critical"));
  EXPECT_EQ(Battle()._hpMonster, 108 - 24);
  WinStage();

  EXPECT_EQ(Battle()._gameState, State::Clear);
  EXPECT_EQ(Battle()._battleQuality, 3);
  EXPECT_EQ(Text("Label_Score"), "5 | 0");
  EXPECT_EQ(Pref("Stage_0"), 3);
  EXPECT_EQ(Pref("Stage_1"), 0);  // the next stage opens
  EXPECT_EQ(Pref("MyGold"), 60);
  EXPECT_EQ(Pref("MyRuby"), 3);  // a first three-star clear
  EXPECT_EQ(Text("Label_GoldReward"), "60");
  EXPECT_TRUE(Active("Label_RubyReward"));
  EXPECT_EQ(Text("Label_RubyReward"), "1");
  EXPECT_EQ(Text("Label_QuestionResult"), "5\n5\n100%");
  EXPECT_EQ(Text("Label_LvUpInfo"), "Lv.1");
  // Daily goals: a stage won, a flawless clear, five critical hits.
  EXPECT_EQ(Pref(keys::DailyAchieveKey(0).Name()), 1);
  EXPECT_EQ(Pref(keys::DailyAchieveKey(1).Name()), 1);
  EXPECT_EQ(Pref(keys::DailyAchieveKey(3).Name()), 5);
  // A won stage shows its win part with the stars and the next stage, and the music stops.
  EXPECT_TRUE(Active("Label_Win"));
  EXPECT_FALSE(Active("Result_Lose"));
  EXPECT_FALSE(Active("BnGroup_Infinity"));
  EXPECT_TRUE(Active("Bn_GoNext"));
  EXPECT_FALSE(Active("BGM"));
  Advance(1.5);
  EXPECT_TRUE(At("Panel_Result", {0, 0}));
  for (const char* star : {"Star_0", "Star_1", "Star_2"}) EXPECT_TRUE(Active(star)) << star;
  EXPECT_FALSE(eng::Log::Contains("not found"));
}

// A level near 2^31 (a restored save may hold one) gives blows past the 32-bit range: they
// stop at its end instead of wrapping round to a negative blow that heals the monster.
TEST_F(BattleTest, BlowsBeyondTheIntegerRangeStopAtItsEnd) {
  Open({.stage = 136, .hero = 8, .level = 2000000000});
  AnswerRight();  // critical: (2000000036 - 69) x 2
  Advance(1.1);
  EXPECT_EQ(Text("Fx_CriDamageCountR"), "2147483647");
  EXPECT_EQ(Battle()._hpMonster, 0);
  EXPECT_EQ(Battle()._gameState, State::Clear);
}

TEST_F(BattleTest, LateAnswerIsAnOrdinaryBlow) {
  Open({});
  UntilQuestion();
  Advance(1.5);  // past the first 30 % of the 4.5 s
  Click("Bn_Ex0");
  Advance(1.1);
  EXPECT_EQ(Text("Fx_DamageCountR"), "12");
  EXPECT_FALSE(Active("Fx_CriDamageCountR"));
  EXPECT_EQ(Battle()._hpMonster, 108 - 12);
}

TEST(BattleClear, StarsGoldAndStoredStarsFollowTheBlowsTaken) {
  // Stage 2: the monster (128 hit points, defence 2) takes 22 a critical blow and deals 13.
  struct Case {
    int wrongFirst;
    int stored, storedNext;
    int stars, gold, ruby;
    int storedAfter, nextAfter;
  } cases[] = {
      {0, 2, -1, 3, 180, 1, 3, 0},  // first three-star clear: a ruby
      {0, 3, -1, 3, 180, 0, 3, 0},  // three stars again: no ruby
      {1, 0, -1, 2, 120, 0, 2, 0},
      {2, 1, 2, 2, 120, 0, 2, 2},  // an open next stage keeps its stars
      {3, 0, -1, 1, 60, 0, 1, 0},
      {3, 2, 0, 1, 60, 0, 2, 0},  // a stored value never goes down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wrongFirst << " wrong, stored " << c.stored);
    BattleRun run;
    run.Open({.stage = 2, .storedStars = c.stored, .nextStars = c.storedNext});
    for (int i = 0; i < c.wrongFirst; ++i) run.AnswerWrong();
    run.WinStage();
    EXPECT_EQ(run.Battle()._battleQuality, c.stars);
    EXPECT_EQ(run.Battle()._stageDamageCount, c.wrongFirst);
    EXPECT_EQ(run.Pref("MyGold"), c.gold);
    EXPECT_EQ(run.Pref("MyRuby"), c.ruby);
    EXPECT_EQ(run.Active("Label_RubyReward"), c.ruby == 1);
    EXPECT_EQ(run.Pref("Stage_2"), c.storedAfter);
    EXPECT_EQ(run.Pref("Stage_3"), c.nextAfter);
    EXPECT_EQ(run.Battle()._hpHero, 101 - 13 * c.wrongFirst);
    run.Advance(2);
    EXPECT_EQ(run.Active("Star_2"), c.stars == 3);
    EXPECT_EQ(run.Active("Star_1"), c.stars >= 2);
    EXPECT_TRUE(run.Active("Star_0"));
  }
}

TEST_F(BattleTest, ShieldAbsorbsTheFirstBlowButCountsItAsTaken) {
  Open({.hero = 2});  // Percival: one shield
  AnswerWrong();
  Advance(1.1);
  EXPECT_TRUE(Active("Fx_DamageCountShield"));
  EXPECT_EQ(Battle()._hpHero, Battle()._hpHeroMax);
  EXPECT_EQ(Text("Label_AbilityInfo"), "");
  WinStage();
  EXPECT_EQ(Battle()._battleQuality, 2);
}

TEST_F(BattleTest, LossGivenUpPaysNothingAndRecordsTheQuestions) {
  // Stage 3: the monster deals 15 a blow, so the hero (101) falls on the seventh.
  Open({.stage = 3, .rubies = 4});
  LoseAllHitPoints();
  EXPECT_EQ(Battle()._questionCount, 7);
  Advance(4.5);  // the panel glides in 3 s after the fall and takes about 1 s
  EXPECT_TRUE(At("Panel_PreResult", {0, 0}));
  EXPECT_EQ(Text("Label_RubyCount"), "4");

  Click("Bn_GiveUp");
  EXPECT_TRUE(Heading("Panel_PreResult", {-1500, 0}));
  Advance(0.4);
  EXPECT_FALSE(ResultOpened());
  Advance(0.2);
  ASSERT_TRUE(ResultOpened());
  EXPECT_FALSE(Active("Result_Win"));
  EXPECT_TRUE(Active("Result_Lose"));
  EXPECT_EQ(Text("Label_QuestionResult"), "7\n0\n0%");
  EXPECT_EQ(Text("Label_LvUpInfo"), "Lv.1");
  EXPECT_FALSE(engine.GetStore().HasKey("MyGold"));
  EXPECT_EQ(Pref("MyRuby"), 4);
  EXPECT_EQ(Pref("Stage_3"), 0);
  EXPECT_EQ(Pref("Stage_4"), -1);
  EXPECT_EQ(Pref(TodayKey()), 7);
  EXPECT_EQ(Battle()._gameState, State::Death);
}

TEST_F(BattleTest, HeroAbilityRebirthBringsTheHeroBackOnce) {
  // Gawain (201 hit points, one rebirth) against the last stage's monster, which fells him
  // with any blow.
  Open({.stage = 136, .hero = 7});
  UntilQuestion();
  EXPECT_EQ(Text("Label_AbilityInfo"), "Time_+0.5\nRebirth_x1");
  Click("Bn_Ex1");
  Advance(1.1);
  EXPECT_EQ(Battle()._hpHero, 0);
  EXPECT_EQ(tree.FindAny("Gauge_HpHero")->GetComponent<UiGauge>()->_currentValue, 0);
  Advance(1.0);
  EXPECT_EQ(Battle()._hpHero, 100);
  EXPECT_TRUE(Active("Fx_Rebirth"));
  EXPECT_EQ(Text("Label_AbilityInfo"), "Time_+0.5\n");
  EXPECT_EQ(Battle()._gameState, State::Battle);
  // The next question comes 4.5 s after the answer; a second fall is for good.
  UntilQuestion();
  AnswerWrong();
  Advance(1.1);
  EXPECT_EQ(Battle()._gameState, State::Death);
}

TEST(BattleComeback, GameOverPanelChoices) {
  struct Case {
    const char* first;  // the first choice clicked
    int rubies;
    bool firstComesBack;
    int rubiesAfter;
  } cases[] = {
      {"Bn_SpendRubyRebirth", 1, true, 0},
      {"Bn_SeeAdsRebirth", 0, true, 0},
      {"Bn_SpendRubyRebirth", 0, false, 0},  // refused: the panel stays, the free choice works
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " with " << c.rubies);
    BattleRun run;
    run.Open({.stage = 136, .rubies = c.rubies});
    run.LoseAllHitPoints();
    run.Advance(4.0);
    const int monsterHp = run.Battle()._hpMonster;
    run.Click(c.first);
    if (!c.firstComesBack) {
      run.Frame();
      EXPECT_EQ(run.Text("LabelWarningMessage"), "You don't have enough ruby.");
      EXPECT_TRUE(run.At("WarningMessage", {0, 310}));
      run.Advance(2.1);
      EXPECT_TRUE(run.At("WarningMessage", {1500, 310}));
      EXPECT_EQ(run.Battle()._gameState, State::Death);
      EXPECT_TRUE(run.At("Panel_PreResult", {0, 0}));
      run.Click("Bn_SeeAdsRebirth");
    }
    EXPECT_TRUE(run.Heading("Panel_PreResult", {-1500, 0}));
    EXPECT_FALSE(run.Active("Fx_GameOver"));
    const auto back = run.TimeUntil([&] { return run.Battle()._isWait; });
    ASSERT_TRUE(back);
    EXPECT_NEAR(*back, 2.7, BattleRun::kSlack);  // 0.2 s, then the reset's 2 s and 0.5 s
    EXPECT_EQ(run.Battle()._hpHero, 101 / 2);
    EXPECT_EQ(run.Battle()._hpMonster, monsterHp);
    EXPECT_EQ(run.Battle()._stageDamageCount, 1);
    EXPECT_EQ(run.Pref("MyRuby"), c.rubiesAfter);
  }
}

TEST_F(BattleTest, GameOverChoicesActOnceAndOnlyAfterAFall) {
  Open({.stage = 136, .rubies = 2});
  UntilQuestion();
  // While the battle runs the panel's choices do nothing.
  Click("Bn_SpendRubyRebirth");
  Click("Bn_GiveUp");
  Advance(1.0);
  EXPECT_EQ(Pref("MyRuby"), 2);
  EXPECT_FALSE(ResultOpened());

  LoseAllHitPoints();
  Advance(4.0);
  // Two quick clicks spend one ruby and start one question loop; giving up after it is too
  // late.
  Click("Bn_SpendRubyRebirth");
  Click("Bn_SpendRubyRebirth");
  Click("Bn_GiveUp");
  EXPECT_EQ(Pref("MyRuby"), 1);
  UntilQuestion();
  Advance(0.5);
  EXPECT_EQ(Battle()._questionCount, 2);
  EXPECT_FALSE(ResultOpened());
  // The next fall offers the choices again.
  Click("Bn_Ex1");
  ASSERT_TRUE(TimeUntil([this] { return At("Panel_PreResult", {0, 0}); }, 10));
  Click("Bn_SpendRubyRebirth");
  EXPECT_EQ(Pref("MyRuby"), 0);
}

TEST(BattleInfiniteDungeon, EndsAtTheFirstBlowNoShieldAbsorbs) {
  struct Case {
    int hero, attack;
    const char* answers;  // R right, W wrong, in turn
    int storedBest;
    int score;
    const char* gold;
    bool record, doubleOffer;
  } cases[] = {
      {0, 13, "RRW", 0, 2, "20", true, true},
      {2, 25, "RWRW", 0, 2, "20", true, true},  // one shield absorbs the first wrong answer
      {0, 13, "W", 0, 0, "0", false, false},    // 0 is not more than a stored 0
      {0, 13, "RW", 5, 1, "10", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hero " << c.hero << " " << c.answers);
    BattleRun run;
    run.engine.GetStore().SetInt("Stage_100001_Score", c.storedBest);
    run.Open({.stage = 100001, .hero = c.hero});
    const std::string answers = c.answers;
    for (size_t i = 0; i < answers.size(); ++i) {
      const bool last = i + 1 == answers.size();
      run.AnswerWith(answers[i] == 'R' ? 0 : 1);
      if (answers[i] == 'R') {
        // A one-blow kill showing the hero's attack, the grave, and a fresh monster at full
        // hit points before the next question, 4.5 s after the answer.
        run.Advance(1.1);
        EXPECT_EQ(run.Text("Fx_DamageCountR"), std::to_string(c.attack));
        run.Advance(1.0);
        EXPECT_TRUE(run.Active("MonsterGrave"));
        EXPECT_FALSE(run.Active("MonsterBox"));
        const auto next = run.TimeUntil([&] { return run.Battle()._isWait; });
        ASSERT_TRUE(next);
        EXPECT_NEAR(*next, 2.4, BattleRun::kSlack);
        EXPECT_FALSE(run.Active("MonsterGrave"));
        EXPECT_EQ(run.Battle()._hpMonster, run.Battle()._hpMonsterMax);
      }
      if (last) {
        const auto result = run.TimeUntil([&] { return run.ResultOpened(); });
        ASSERT_TRUE(result);
        EXPECT_NEAR(*result, 4.0, BattleRun::kSlack);
      }
    }
    EXPECT_EQ(run.Battle()._gameState, State::Death);
    EXPECT_EQ(run.Pref(BattleRun::TodayKey()), static_cast<int>(answers.size()));
    EXPECT_EQ(run.Text("Label_Score"), std::to_string(c.score));
    EXPECT_EQ(run.Text("Label_GoldReward"), c.gold);
    EXPECT_EQ(run.Pref("MyGold"), c.score * 10);
    EXPECT_EQ(run.Pref("Stage_100001_Score"), std::max(c.storedBest, c.score));
    EXPECT_EQ(run.Active("Label_FxNewRecord"), c.record);
    EXPECT_EQ(run.Active("Bn_SeeAdsGoldDouble"), c.doubleOffer);
    EXPECT_EQ(run.Text("Label_QuestionResultInfinity"), std::to_string(c.score));
    EXPECT_EQ(run.Text("Label_QuestionResult"), "");
    EXPECT_EQ(run.Text("Label_QuestionResultTitle"), "");
    // The score's caption stands on the card's title plaque, clear of the score, the record
    // and the gold.
    EXPECT_TRUE(run.Active("Label_InfinityTitle"));
    EXPECT_FALSE(run.Active("Label_Win"));
    EXPECT_NEAR(run.Pos("Label_InfinityTitle").y, run.Pos("Label_Win").y, 1);  // the verdict's place
    for (const char* other : {"Label_QuestionResultInfinity", "Label_FxNewRecord",
                              "Label_GoldReward", "Icon_GoldReward"}) {
      EXPECT_FALSE(run.Overlap("Label_InfinityTitle", other)) << other;
    }
    EXPECT_FALSE(run.Overlap("Label_QuestionResultInfinity", "Label_FxNewRecord"));
    EXPECT_FALSE(run.Overlap("Label_FxNewRecord", "Label_GoldReward"));
    EXPECT_FALSE(run.Active("BnGroup_Win"));
    EXPECT_FALSE(run.Active("Result_Lose"));
    EXPECT_TRUE(run.Active("Bn_Retry"));
    EXPECT_TRUE(run.Active("Bn_GoLobby"));
    // No game-over panel and no comeback in a dungeon.
    EXPECT_TRUE(run.At("Panel_PreResult", {1500, 0}));
    // A new record's marker comes with its fanfare, a moment later.
    eng::SceneObject* fanfare = run.engine.Tree().FindAny("Sound_NewRecord");
    ASSERT_NE(fanfare, nullptr);
    run.Advance(0.5);
    EXPECT_EQ(fanfare->GetComponent<eng::AudioSource>()->PlayCount(), c.record ? 1 : 0);
  }
}

}  // namespace
}  // namespace qm::test
