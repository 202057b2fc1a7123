// The daily gift and the daily goals in the real lobby: the first visit after install, the
// gift's amount from the stages cleared, collecting once, the goals' three looks and counts,
// goal 4 worked out at display, a goal held at its target, collecting all five, and a new day
// between two visits.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Sprite.h"
#include "game/core/DailyAchieveMgr.h"
#include "game/lobby/DailyGoldMgr.h"
#include "game/lobby/IntroMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

using namespace eng;

constexpr double kDay = 24 * 60 * 60;
const Color kDimmed{0.7f, 0.7f, 0.7f, 1}, kBright{1, 1, 1, 1};

class DailyHabitsTest : public LobbyTest {
 protected:
  int Pref(const std::string& key) { return Store().GetInt(key); }
  std::string Count(int goal) { return Text("Label_AchieveCount_" + std::to_string(goal)); }
  Sprite& Goal(int goal) { return *Get<Sprite>("Bn_Achieve_" + std::to_string(goal)); }
  DailyAchieveMgr& Goals() { return *DailyAchieveMgr::_dailyAchieveMgr; }
  void SetCounts(std::initializer_list<int> counts) {
    int i = 0;
    for (int c : counts) Store().SetInt("DailyAchieve" + std::to_string(i++), c);
  }
  // Today's stamp at the fixture's clock (10 May) and no visit yet today.
  void StampedToday() { Store().SetString("RecDate", "5/10"); }
  void ClearStages(std::initializer_list<int> stages) {
    for (int s : stages) Store().SetInt("Stage_" + std::to_string(s), 1);
  }
};

TEST_F(DailyHabitsTest, TheFirstVisitAfterInstallStartsTheDayAndOffersTenGold) {
  ASSERT_EQ(Store().GetString("RecDate"), "0");
  ASSERT_FALSE(Store().HasKey("RecDateDailyGold"));
  SetCounts({4, 1, 1, 2, 0});  // left over from before: reset
  EnterLobby();
  EXPECT_EQ(Store().GetString("RecDate"), "5/10");
  EXPECT_TRUE(Goals()._newDay);
  const char* shown[5] = {"0/10", "0/3", "0/2", "0/5", "0/4"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Count(i), shown[i]) << i;
    EXPECT_EQ(Pref("DailyAchieve" + std::to_string(i)), 0) << i;
    EXPECT_EQ(Goal(i)._color, kDimmed) << i;
  }
  EXPECT_TRUE(Active("Bn_DailyGold"));
  EXPECT_EQ(Text("Label_DailyGold"), "10");

  EXPECT_SCRIPT(
      "click Bn_DailyGold\n"
      "expect pref MyGold 10\n"
      "expect pref RecDateDailyGold 5/10\n"
      "expect text LabelInfoMessage Charged 10 Gold.\n"
      "expect inactive Bn_DailyGold\n");
  EXPECT_EQ(IntroMgr::_introMgr->_audio->ClipPath(), "Sound/Sound_6");
  // Collected: a second click, or one while the icon goes, pays nothing.
  DailyGoldMgr::instance->GetDailyGold();
  EXPECT_EQ(Pref("MyGold"), 10);

  // The same day, the next visit offers nothing and keeps the goals.
  Store().SetInt("DailyAchieve0", 3);
  EnterLobby();
  EXPECT_FALSE(Active("Bn_DailyGold"));
  EXPECT_EQ(Count(0), "3/10");
}

TEST_F(DailyHabitsTest, TheGiftGrowsWithTheStagesClearedInARow) {
  struct Case {
    std::initializer_list<int> cleared;
    const char* shown;
    const char* message;
  } cases[] = {
      {{}, "10", "Charged 10 Gold."},
      {{1, 2}, "10", "Charged 10 Gold."},  // stage 0 is not cleared
      {{0, 1, 2, 3, 4}, "210", "Charged 210 Gold."},
      {{0, 1, 2, 4}, "110", "Charged 110 Gold."},  // the scan stops at stage 3
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, "1010",
       "Charged 1,010 Gold."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    for (int s = 0; s <= 20; ++s) Store().SetInt("Stage_" + std::to_string(s), 0);
    ClearStages(c.cleared);
    Store().SetInt("MyGold", 0);
    Store().SetString("RecDateDailyGold", "5/9");
    EnterLobby();
    EXPECT_EQ(Text("Label_DailyGold"), c.shown);
    EXPECT_SCRIPT("click Bn_DailyGold\n");
    EXPECT_EQ(Pref("MyGold"), std::stoi(c.shown));
    EXPECT_EQ(Text("LabelInfoMessage"), c.message);
  }
}

TEST_F(DailyHabitsTest, AnUncollectedGiftStaysDueWithTheAmountOfEachVisit) {
  EnterLobby();
  EXPECT_EQ(Text("Label_DailyGold"), "10");
  ClearStages({0, 1});
  engine.GetClock().Advance(kDay);  // not collected; a day later, progress made
  EnterLobby();
  EXPECT_TRUE(Active("Bn_DailyGold"));
  EXPECT_EQ(Text("Label_DailyGold"), "60");
  EXPECT_SCRIPT("click Bn_DailyGold\nexpect pref MyGold 60\nexpect pref RecDateDailyGold 5/11\n");
}

TEST_F(DailyHabitsTest, GoalsShowTheirCountsReadyAndCollectedLooks) {
  StampedToday();
  SetCounts({4, 3, 99, 0, 0});
  EnterLobby();
  EXPECT_EQ(Count(0), "4/10");
  EXPECT_EQ(Goal(0)._color, kDimmed);
  EXPECT_TRUE(Active("Bn_Achieve_Bg_0"));
  EXPECT_EQ(Count(1), "Get");
  EXPECT_EQ(Goal(1)._color, kBright);
  EXPECT_EQ(Goal(1)._spriteName, "Lobby_GoalRow");
  EXPECT_EQ(Count(2), "Complete");
  EXPECT_EQ(Goal(2)._color, kBright);
  EXPECT_EQ(Goal(2)._spriteName, "Window_05");
  EXPECT_FALSE(Active("Bn_Achieve_Bg_2"));
  EXPECT_EQ(Count(4), "2/4");  // goals 1 and 2 are at their targets (collected counts)

  // A goal not ready does nothing; a ready one pays 2 rubies once.
  EXPECT_SCRIPT(
      "click Bn_Open_Achieve\nwait 1.2\n"
      "click Bn_Achieve_0\n"
      "click Bn_Achieve_2\n"
      "expect pref MyRuby 0\n"
      "click Bn_Achieve_1\n"
      "click Bn_Achieve_1\n"
      "expect pref MyRuby 2\n"
      "expect pref DailyAchieve1 99\n"
      "expect text Label_AchieveCount_1 Complete\n"
      "expect text LabelInfoMessage You earned 2 rubies\n"
      "expect text Label_MyRuby 2\n");
  EXPECT_EQ(Goal(1)._spriteName, "Window_05");
  EXPECT_FALSE(Active("Bn_Achieve_Bg_1"));
}

TEST_F(DailyHabitsTest, ThirdLevelUpLeavesTheGoalAtItsTarget) {
  StampedToday();
  Store().SetInt("MyGold", 100000);
  EnterLobby();
  EXPECT_SCRIPT(
      "click Bn_HeroLevelUp\n"
      "expect text Label_AchieveCount_2 1/2\n"
      "click Bn_HeroLevelUp\n"
      "expect text Label_AchieveCount_2 Get\n"
      "click Bn_HeroLevelUp\n"
      "expect text Label_AchieveCount_2 Get\n"
      "expect pref DailyAchieve2 2\n"
      "expect pref Hero_0 4\n");
  // Collected, further level-ups count nothing.
  Goals().GetAchieveReward(2);
  EXPECT_SCRIPT("click Bn_HeroLevelUp\nexpect pref DailyAchieve2 99\n"
                "expect text Label_AchieveCount_2 Complete\n");
}

TEST_F(DailyHabitsTest, AllFiveGoalsCollectedPayTenRubies) {
  StampedToday();
  SetCounts({10, 3, 99, 5, 0});  // goals 0..3 at their targets, goal 2 already collected
  Store().SetInt("MyRuby", 2);   // what goal 2 paid
  EnterLobby();
  EXPECT_EQ(Count(4), "Get");
  EXPECT_EQ(Goal(4)._color, kBright);
  EXPECT_SCRIPT(
      "click Bn_Open_Achieve\nwait 1.2\n"
      "click Bn_Achieve_4\n"
      "expect pref DailyAchieve4 99\n"
      "expect text Label_AchieveCount_4 Complete\n"
      "click Bn_Achieve_0\nclick Bn_Achieve_1\nclick Bn_Achieve_3\n"
      "click Bn_Achieve_0\nclick Bn_Achieve_4\n"
      "expect pref MyRuby 10\n");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Count(i), "Complete") << i;
  // The next visit shows them collected still.
  EnterLobby();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Count(i), "Complete") << i;
  EXPECT_EQ(Pref("MyRuby"), 10);
}

TEST_F(DailyHabitsTest, ADayChangeBetweenTwoVisitsResetsTheGoals) {
  StampedToday();
  SetCounts({10, 2, 99, 5, 99});
  EnterLobby();
  EXPECT_EQ(Count(0), "Get");
  EXPECT_FALSE(Goals()._newDay);
  engine.GetClock().Advance(kDay);
  EnterLobby();
  EXPECT_EQ(Store().GetString("RecDate"), "5/11");
  EXPECT_TRUE(Goals()._newDay);
  const char* shown[5] = {"0/10", "0/3", "0/2", "0/5", "0/4"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Count(i), shown[i]) << i;
    EXPECT_EQ(Goal(i)._spriteName, "Lobby_GoalRow") << i;
  }
}

}  // namespace
}  // namespace qm::test
