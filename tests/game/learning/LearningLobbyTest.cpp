// The learning features in the real lobby: the review over weeks of simulated days (with its
// battles), its cap and its open groups, the run of study days, "My words", the marks of the
// stage popup's words, the bookmark popup with its practice and the back key, and the answer
// timer's option.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/LayoutRect.h"
#include "game/battle/SystemMgr.h"
#include "game/core/DayNumber.h"
#include "game/core/PlayerKeys.h"
#include "game/core/WordRecords.h"
#include "game/learning/MyWordsMgr.h"
#include "game/learning/ReviewMgr.h"
#include "game/scenes/MainScene.h"
#include "game/util/SystemStateMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

constexpr double kDay = 86400;

class LearningLobbyTest : public LobbyTest {
 protected:
  static WordRecord Learned(int asked, int right, int box, int dueDay) {
    WordRecord r;
    r.asked = asked;
    r.right = right;
    r.box = box;
    r.dueDay = dueDay;
    r.lastAnswer = static_cast<long long>(StartEpoch());
    return r;
  }
  static int Today() { return days::Today(); }
  ReviewMgr& Review() { return *Get<ReviewMgr>("ReviewMgr"); }
  const SystemStateMgr& Holder() { return *SystemStateMgr::_systemStateMgr; }
  bool SceneIs(const std::string& name) { return engine.GetScenes().ActiveName() == name; }
  void Press(const std::string& name) {
    eng::SceneObject* o = tree.Find(name);
    ASSERT_NE(o, nullptr) << name;
    eng::Button::DeliverPress(o);
    eng::Button::DeliverClick(o);
  }
  // The rectangle of an object as laid out on screen (UI units, origin at the centre).
  std::pair<eng::Vec3, eng::Vec3> Rect(const std::string& name) {
    eng::Vec3 lo, hi;
    eng::LayoutRect::Of(Any(name)).WorldBounds(lo, hi);
    return {lo, hi};
  }
  bool Overlap(const std::string& a, const std::string& b) {
    const auto [aLo, aHi] = Rect(a);
    const auto [bLo, bHi] = Rect(b);
    return aLo.x < bHi.x && bLo.x < aHi.x && aLo.y < bHi.y && bLo.y < aHi.y;
  }
  void RunUntil(const std::function<bool()>& done, double limit = 60) {
    for (double t = 0; !done() && t < limit; t += kFrame) Frames(1);
    ASSERT_TRUE(done());
  }
  // In the battle: every question answered right, until the result; then back to the lobby.
  void WinBattleAndReturn() {
    RunUntil([this] { return SceneIs(kMainSceneName) && SystemMgr::_systemMgr; });
    RunUntil([this] {
      SystemMgr* battle = SystemMgr::_systemMgr;
      if (battle && battle->_isWait) Press("Bn_Ex0");
      return tree.Find("Bn_GoLobby") && battle && battle->_gameState == SystemMgr::GameState::Clear;
    });
    Run(3);
    Press("Bn_GoLobby");
    RunUntil([this] { return SceneIs(kIntroSceneName); });
    Frames(3);
  }
};

TEST_F(LearningLobbyTest, AWordRightEveryTimeIsReviewedOnDays1_3_7_15_31_63AfterItsStage) {
  EnterLobby();
  EXPECT_SCRIPT("click Bn_Open_DungeonA\nwait 1.5\nclick Bn_Stage_0\nwait 1.5\nclick Bn_StartStage\n");
  WinBattleAndReturn();
  std::vector<int> played;
  for (int id = 0; id < 5; ++id) {
    if (records::Read(id).asked > 0) played.push_back(id);
  }
  ASSERT_GE(played.size(), 2u);
  std::map<int, std::vector<int>> reviewed;
  for (int day = 1; day <= 64; ++day) {
    engine.GetClock().Advance(kDay);
    EnterLobby();
    const std::vector<int> due = Review().Due();
    EXPECT_EQ(Text("Label_ReviewCount"), std::to_string(due.size()));
    EXPECT_EQ(Active("Badge_Review"), !due.empty()) << "day " << day;
    for (int id : due) reviewed[id].push_back(day);
    if (due.empty()) continue;
    Press("Bn_Review");
    EXPECT_EQ(Holder()._studyKind, StudyKind::Review);
    WinBattleAndReturn();
  }
  for (int id : played) {
    EXPECT_EQ(reviewed[id], (std::vector<int>{1, 3, 7, 15, 31, 63})) << "word " << id;
  }
  EXPECT_EQ(reviewed.size(), played.size());  // the words not played never come
  EXPECT_EQ(records::Read(played.front()).State(), WordState::Known);
}

TEST_F(LearningLobbyTest, TheReviewTakesTwentyDueWordsADayFromOpenGroupsOnly) {
  for (int s = 0; s <= 12; ++s) keys::StageKey(s).Set(1);
  const int today = Today();
  for (int id = 0; id < 30; ++id) records::Write(id, Learned(2, 2, 1, today - 1));
  for (int id = 65; id < 70; ++id) records::Write(id, Learned(2, 2, 1, today - 9));  // group B
  EnterLobby();
  EXPECT_EQ(Text("Label_ReviewCount"), "20");
  const std::vector<int> due = Review().Due();
  ASSERT_EQ(due.size(), 20u);
  for (int id : due) EXPECT_LT(id, 65) << "group B is still closed";

  keys::StageGroupLockKey(0).Set(1);  // group B bought: its open first stage counts
  EnterLobby();
  EXPECT_EQ(Review().Due().front(), 65);
  EXPECT_EQ(Review().Due().size(), 20u);
  Press("Bn_Review");
  EXPECT_EQ(Holder()._studyKind, StudyKind::Review);
  EXPECT_EQ(Holder()._studyWords.size(), 20u);
  Run(1);
  EXPECT_TRUE(SceneIs(kMainSceneName));
}

TEST_F(LearningLobbyTest, NothingDueSaysSoAndStartsNoBattle) {
  EnterLobby();
  EXPECT_FALSE(Active("Badge_Review"));
  Press("Bn_Review");
  Run(1);
  EXPECT_EQ(Text("LabelInfoMessage"), "No words to review today.\nCome back tomorrow!");
  EXPECT_TRUE(SceneIs(kIntroSceneName));
  EXPECT_EQ(Holder()._studyKind, StudyKind::None);
}

TEST_F(LearningLobbyTest, TheRunOfStudyDaysShowsOnTheLobbyAndTheCalendarAndBreaksAtAnEmptyDay) {
  // 10 May: studied on the 7th, 8th and 9th, not on the 6th, again on the 5th.
  for (int d : {5, 7, 8, 9}) keys::DayKey(2024, 5, d).Set(4);
  EnterLobby();
  EXPECT_TRUE(Active("Badge_Streak"));
  EXPECT_EQ(Text("Label_StreakCount"), "3");
  EXPECT_SCRIPT("click Bn_Open_Calendar\nwait 1.5\nexpect text Label_StreakDays 3\n");
  const auto markOf = [this](int day) {  // May 2024 begins on a Wednesday: Item4 is the 1st
    return tree.FindAny("Item" + std::to_string(day + 3))->FindChild("StreakMark")->ActiveInHierarchy();
  };
  for (int d : {7, 8, 9}) EXPECT_TRUE(markOf(d)) << d;
  for (int d : {5, 6, 10}) EXPECT_FALSE(markOf(d)) << d;

  // Today's study keeps it going; a day without any ends it.
  keys::DayKey(2024, 5, 10).Set(2);
  EnterLobby();
  EXPECT_EQ(Text("Label_StreakCount"), "4");
  engine.GetClock().Advance(2 * kDay);
  EnterLobby();
  EXPECT_FALSE(Active("Badge_Streak"));
}

TEST_F(LearningLobbyTest, TheReviewCountAndTheRunFollowTheDayWhileTheLobbyStaysOpen) {
  // Studied yesterday and today; two words due tomorrow. The lobby is left open over night
  // (or the game waits in the background till the next day).
  keys::DayKey(2024, 5, 9).Set(3);
  keys::DayKey(2024, 5, 10).Set(3);
  records::Write(0, Learned(1, 1, 1, Today() + 1));
  records::Write(1, Learned(1, 1, 1, Today() + 1));
  EnterLobby();
  EXPECT_FALSE(Active("Badge_Review"));
  EXPECT_EQ(Text("Label_StreakCount"), "2");

  engine.GetClock().Advance(kDay);
  Frames(2);
  EXPECT_TRUE(Active("Badge_Review"));
  EXPECT_EQ(Text("Label_ReviewCount"), "2");
  EXPECT_EQ(Text("Label_StreakCount"), "2");  // today has no record yet: the run still holds

  engine.GetClock().Advance(kDay);
  Frames(2);
  EXPECT_FALSE(Active("Badge_Streak"));  // a whole day without study ended it
}

TEST_F(LearningLobbyTest, MyWordsListsTheWordsByStateTheWeakestFirstWithTheirRecords) {
  const int today = Today();
  records::Write(0, Learned(3, 1, 1, today + 1));
  records::Write(1, Learned(5, 5, 4, today + 8));
  records::Write(2, Learned(2, 2, 2, today + 2));
  records::Write(3, Learned(2, 1, 1, today));
  EnterLobby();
  EXPECT_SCRIPT("click Bn_Open_MyWords\nwait 1.5\nexpect pos Panel_MyWords 0 0\n");
  auto& words = *Get<MyWordsMgr>("Panel_MyWords");
  EXPECT_EQ(words.Chosen(), WordState::Learning);
  EXPECT_EQ(words.Listed(), (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(Text("Label_Count_Bn_MyWords_Learning"), "3");
  EXPECT_EQ(Text("Label_Count_Bn_MyWords_Known"), "1");
  // New: the words of the open stages never answered (stage 0's last one; the groups B to D
  // are closed).
  EXPECT_EQ(Text("Label_Count_Bn_MyWords_New"), "1");
  EXPECT_EQ(Text("Label_MyWord_0"), "kr0");
  EXPECT_EQ(Text("Label_MyWordMeaning_0"), "en0");
  EXPECT_EQ(Text("Label_MyWordRight_0"), "1/3");
  EXPECT_EQ(Text("Label_MyWordLast_0"), "5/10");
  EXPECT_EQ(Text("Label_MyWordNext_0"), "5/11");
  EXPECT_TRUE(Active("Mark_MyWordLearning_0"));
  EXPECT_FALSE(Active("MyWord_3"));
  EXPECT_SCRIPT("click Bn_MyWords_Known\nexpect text Label_MyWord_0 kr1\n"
                "click Bn_MyWords_New\nexpect text Label_MyWord_0 kr4\nexpect text Label_MyWordRight_0 -\n");

  // A word's bookmark control opens the popup over the panel; the back key closes it first.
  EXPECT_SCRIPT("click Bn_MyWords_Learning\nclick Bn_BookmarkMyWord_1\nwait 1.5\n"
                "expect text Label_BookmarkThisWord kr3\n"
                "key back\nwait 1.5\nexpect pos Panel_MyWords 0 0\nkey back\nwait 1.5\n"
                "expect pos Panel_MyWords 1500 0\n");
}

TEST_F(LearningLobbyTest, TheStagePopupMarksEachWordNewLearningOrKnown) {
  keys::StageKey(30).Set(0);
  keys::StageGroupLockKey(1).Set(1);
  records::Write(150, Learned(3, 1, 1, Today() + 1));
  records::Write(151, Learned(9, 9, 5, Today() + 16));
  EnterLobby();
  EXPECT_SCRIPT("click Bn_Open_DungeonC\nwait 1.5\nclick Bn_Stage_30\nwait 1.5\n"
                "expect active Mark_Learning_0\nexpect inactive Mark_New_0\n"
                "expect active Mark_Known_1\nexpect active Mark_New_2\n");
}

TEST_F(LearningLobbyTest, ABookmarkedWordIsPractisedFromThePopupAndTheBackKeyClosesItFirst) {
  keys::StageKey(30).Set(0);
  keys::StageGroupLockKey(1).Set(1);
  EnterLobby();
  EXPECT_SCRIPT("click Bn_Open_DungeonC\nwait 1.5\nclick Bn_Stage_30\nwait 1.5\n"
                "click Bn_BookmarkWord_2\nwait 1.5\nexpect text Label_BookmarkThisWord kr152\n"
                "expect inactive Bn_RemoveThisWord\nclick Bn_BookmarkThisWord\n"
                "expect pref BookmarkWords 152\nexpect active Bn_RemoveThisWord\n"
                "expect text Label_BookmarkWord_0 kr152\nexpect text Label_BookmarkCount 1\n"
                // The back key: the bookmark popup first, then the stage popup under it.
                "key back\nwait 1.5\nexpect pos Panel_StageInfo 0 0\n"
                "key back\nwait 1.5\nexpect pos Panel_StageInfo -2000 0\n");
  EXPECT_SCRIPT("click Bn_Stage_30\nwait 1.5\nclick Bn_BookmarkWord_0\nwait 1.5\n"
                "click Bn_PractiseBookmarks\n");
  EXPECT_EQ(Holder()._studyKind, StudyKind::Bookmarks);
  ASSERT_EQ(Holder()._studyWords.size(), 2u);  // one bookmark: the weakest of its stage joins
  EXPECT_EQ(Holder()._studyWords[0], 152);
  EXPECT_EQ(Holder()._studyWords[1], 150);
  Run(1);
  EXPECT_TRUE(SceneIs(kMainSceneName));
  EXPECT_EQ(keys::kSelectStageNum.Get(), 30);  // the stage map's choice stays
}

TEST_F(LearningLobbyTest, ADoublePressOnABookmarkControlActsOnce) {
  keys::kBookmarkWords.Set("0,1,2");
  EnterLobby();
  // The list, newest first (2, 1, 0): a double press on the first row's remove control takes
  // word 2 away, not word 1 that moves up into its row as well.
  EXPECT_SCRIPT("click Bn_Open_MyWords\nwait 1.5\nclick Bn_MyWords_Bookmarks\nwait 1.5\n"
                "click Bn_RemoveBookmark_0\nframes 3\nclick Bn_RemoveBookmark_0\n"
                "expect pref BookmarkWords 0,1\n"
                "wait 1\nclick Bn_RemoveBookmark_0\nexpect pref BookmarkWords 0\n"
                "click Bn_Close_BookmarkPopup\nwait 1.5\n");
  // The word's own control: "remove the bookmark" takes the place of "bookmark this word", so
  // the second press of a double press lands on it; the word stays bookmarked.
  EXPECT_SCRIPT("click Bn_MyWords_New\nclick Bn_BookmarkMyWord_4\nwait 1.5\n"
                "expect text Label_BookmarkThisWord kr4\n"
                "click Bn_BookmarkThisWord\nframes 3\nclick Bn_RemoveThisWord\n"
                "expect pref BookmarkWords 0,4\nexpect active Bn_RemoveThisWord\n"
                "wait 1\nclick Bn_RemoveThisWord\nexpect pref BookmarkWords 0\n");
}

TEST_F(LearningLobbyTest, TheAnswerTimeOptionStepsThroughItsChoicesAndSaysWhatUntimedGivesUp) {
  EnterLobby();
  EXPECT_SCRIPT(
      "click Bn_Open_Option\nwait 1.5\nexpect pref AnswerTime 0\nexpect active Label_AnswerTime_Normal\n"
      "expect active Label_AnswerTimeHint\nexpect inactive Label_UntimedHint\n"
      "click Bn_AnswerTime\nexpect pref AnswerTime 1\nexpect active Label_AnswerTime_OneAndAHalf\n"
      "click Bn_AnswerTime\nexpect pref AnswerTime 2\nexpect active Label_AnswerTime_Double\n"
      "click Bn_AnswerTime\nexpect pref AnswerTime 3\nexpect active Label_AnswerTime_Untimed\n"
      "expect active Label_UntimedHint\nexpect inactive Label_AnswerTimeHint\n"
      "click Bn_AnswerTime\nexpect pref AnswerTime 0\nexpect inactive Label_AnswerTime_Untimed\n");
}

TEST_F(LearningLobbyTest, TheLearningBadgesAndHintsLeaveTheTextsBesideThemReadable) {
  EnterLobby();
  // The review's count sits on its opener, below the calendar's caption; both badges stay on
  // screen.
  EXPECT_FALSE(Overlap("Badge_Review", "Label_Bn_Open_Calendar"));
  for (const char* badge : {"Badge_Review", "Badge_Streak"}) {
    EXPECT_LE(Rect(badge).second.x, 360) << badge;
  }
  // The answer time's hints, under its row and above the languages' caption.
  for (const char* hint : {"Label_AnswerTimeHint", "Label_UntimedHint"}) {
    EXPECT_FALSE(Overlap(hint, "Bn_AnswerTime")) << hint;
    EXPECT_FALSE(Overlap(hint, "Label_Language")) << hint;
  }
  EXPECT_FALSE(Overlap("Bn_AnswerTime", "Bn_Romanization"));
}

TEST_F(LearningLobbyTest, TheLobbyForgetsAStudyBattleLeftFromBefore) {
  tree.Create("SystemStateMgr")->AddComponent<SystemStateMgr>()->SetStudy(StudyKind::Review, {1, 2});
  EnterLobby();
  EXPECT_EQ(Holder()._studyKind, StudyKind::None);
  EXPECT_TRUE(Holder()._studyWords.empty());
}

}  // namespace
}  // namespace qm::test
