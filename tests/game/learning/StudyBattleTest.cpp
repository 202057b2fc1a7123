// The battle's learning side: every answer's record, the missed words on the result, study
// battles on a set of words (practice, review, bookmarks) and what they leave alone, and the
// answer timer's option.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/LayoutRect.h"
#include "game/battle/MissedWords.h"
#include "game/core/AnswerTime.h"
#include "game/core/DayNumber.h"
#include "game/core/WordRecords.h"
#include "game/core/WordStats.h"
#include "game/util/BN_SendMessageWithInt.h"
#include "tests/game/battle/BattleFixture.h"

namespace qm::test {
namespace {

// Keys of the described game that a study battle must leave as they are.
const std::vector<std::string> kLeftAlone = {
    "MyGold", "MyRuby", "UserAp", "PlayCount", "SelectStageNum", "MinWordNum", "MaxWordNum",
    "Stage_0", "Stage_1", "Stage_28", "Stage_29", "Stage_100", "DailyAchieve0", "DailyAchieve1",
    "DailyAchieve3", "Stage_100000_Score"};

class StudyBattleTest : public BattleTest {
 protected:
  // Opens the battle as a study battle on `words`.
  void OpenStudy(StudyKind kind, std::vector<int> words, BattleSetup setup = {}) {
    tree.Create("SystemStateMgr")->AddComponent<SystemStateMgr>()->SetStudy(kind, std::move(words));
    Open(setup);
  }
  // The word ids on the four answer buttons, by button index.
  std::vector<int> Candidates() {
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) {
      ids.push_back(tree.FindAny("Bn_Ex" + std::to_string(i))->GetComponent<BN_SendMessageWithInt>()->_value);
    }
    return ids;
  }
  WordRecord Record(int id) { return records::Read(id); }
  MissedWords& Missed() { return *tree.FindAny("Panel_MissedWords")->GetComponent<MissedWords>(); }
  std::vector<std::string> RecordWrites() const {
    std::vector<std::string> out;
    for (const auto& w : writes) {
      if (w.rfind("WordRecord_", 0) == 0) out.push_back(w);
    }
    return out;
  }
};

TEST_F(StudyBattleTest, EveryAnswerWritesTheAskedWordsRecordAndOnlyThatKey) {
  Open({.stage = 30, .hero = 8, .level = 10});
  const int today = days::Today();
  UntilQuestion();
  const int first = Battle()._correctAnswer;
  AnswerRight();
  EXPECT_EQ(RecordWrites(), std::vector<std::string>{"WordRecord_" + std::to_string(first)});
  WordRecord r = Record(first);
  EXPECT_EQ(r.asked, 1);
  EXPECT_EQ(r.right, 1);
  EXPECT_EQ(r.box, 1);
  EXPECT_EQ(r.dueDay, today + 1);
  EXPECT_NE(r.lastAnswer, 0);

  UntilQuestion();
  const int second = Battle()._correctAnswer;  // never the same word twice in a row
  AnswerWrong();
  r = Record(second);
  EXPECT_EQ(r.asked, 1);
  EXPECT_EQ(r.right, 0);
  EXPECT_FALSE(r.lastCritical);

  LetTimeRunOut();
  const int third = Battle()._correctAnswer;
  EXPECT_EQ(RecordWrites().size(), 3u);  // one key an answer
  EXPECT_EQ(RecordWrites().back(), "WordRecord_" + std::to_string(third));
  EXPECT_GE(Record(third).asked - Record(third).right, 1);
}

TEST_F(StudyBattleTest, AWordMissedAgainAndAgainIsListedOnceAndPractisedWithItsStage) {
  // Two words, asked in turn: word 1 is always missed, word 2 always right.
  Open({.stage = 0, .minWord = 1, .maxWord = 2});
  int misses = 0;
  for (int answers = 0; answers < 40 && !ResultOpened();) {
    if (Battle()._isWait) {
      const bool miss = Battle()._correctAnswer == 1;
      misses += miss;
      Click(miss ? "Bn_Ex1" : "Bn_Ex0");
      ++answers;
    }
    Frame();
  }
  ASSERT_TRUE(ResultOpened());
  EXPECT_GE(misses, 3);
  EXPECT_EQ(Missed().Words(), std::vector<int>{1});
  Advance(1);
  EXPECT_EQ(Text("Label_MissedCount"), "1");
  EXPECT_TRUE(Active("Bn_MissedWords"));
  EXPECT_FALSE(Active("Label_NoneMissed"));
  Click("Bn_MissedWords");
  Advance(1.5);
  EXPECT_TRUE(At("Panel_MissedWords", {0, 0}));
  EXPECT_TRUE(Active("MissedRow_0"));
  EXPECT_FALSE(Active("MissedRow_1"));
  EXPECT_EQ(tree.FindAny("Bn_SpeakMissed_0")->GetComponent<WordStats>()->_wordNum, 1);

  // One word missed: the practice takes the weaker other word of the stage's range with it.
  const int loadsBefore = LoadsOf(kMainSceneName);
  const int energy = Pref("UserAp");
  Click("Bn_PractiseMissed");
  const auto* state = SystemStateMgr::_systemStateMgr;
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->_studyKind, StudyKind::Practice);
  EXPECT_EQ(state->_studyWords, (std::vector<int>{1, 2}));
  Advance(1);
  EXPECT_EQ(LoadsOf(kMainSceneName), loadsBefore + 1);
  EXPECT_EQ(Pref("UserAp"), energy);  // practice costs no energy
}

TEST_F(StudyBattleTest, APracticeOnTwoWordsEndsWhenEachWasAnsweredRightOnceAndPaysNothing) {
  OpenStudy(StudyKind::Practice, {140, 141}, {.stage = 7});
  UntilQuestion();
  EXPECT_EQ(Text("Label_Top_MonsterInfo"), "Lv.29 Orc knight");  // the first word's stage
  std::vector<int> asked;
  for (int answers = 0; answers < 10 && !ResultOpened();) {
    if (Battle()._isWait) {
      asked.push_back(Battle()._correctAnswer);
      if (Battle()._correctAnswer == 140) {
        EXPECT_EQ(Candidates(), (std::vector<int>{140, 141, 142, 143}));
      }
      Click("Bn_Ex0");
      ++answers;
    }
    Frame();
  }
  ASSERT_TRUE(ResultOpened());
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<int>{140, 141}));
  EXPECT_EQ(Battle()._gameState, SystemMgr::GameState::Clear);
  Advance(1);
  EXPECT_TRUE(Active("Label_Win"));
  EXPECT_TRUE(Active("Label_StudyPractice"));
  EXPECT_TRUE(Active("Label_StudyDone"));
  EXPECT_FALSE(Active("Bn_GoNext"));
  EXPECT_FALSE(Active("Label_GoldReward"));
  EXPECT_FALSE(Active("Bn_SeeAdsGoldDouble"));
  EXPECT_FALSE(Active("Star_0"));
  EXPECT_TRUE(Active("Label_NoneMissed"));
  for (const char* neighbour : {"Label_Win", "Label_StudyDone", "Label_NoneMissed"}) {
    EXPECT_FALSE(Overlap("Label_StudyPractice", neighbour)) << neighbour;
  }
  EXPECT_FALSE(Overlap("Label_StudyDone", "Label_NoneMissed"));
  EXPECT_EQ(Text("Label_QuestionResult"), "2\n2\n100%");
  EXPECT_EQ(Pref(TodayKey()), 2);  // practice is study: the day's record counts it
  EXPECT_EQ(WritesOf(kLeftAlone), std::vector<std::string>{});
  // The records and the day's record, nothing else (but the key the rating prompt's
  // controller makes as the scene starts, whatever the battle).
  for (const std::string& key : writes) {
    EXPECT_TRUE(key.rfind("WordRecord_", 0) == 0 || key == TodayKey() || key == "RateIt") << key;
  }
  EXPECT_EQ(Pref("SelectStageNum"), 7);

  // The same words again, without energy and without a full-screen ad's count.
  const int loads = LoadsOf(kMainSceneName);
  Click("Bn_Retry");
  Advance(1);
  EXPECT_EQ(LoadsOf(kMainSceneName), loads + 1);
  EXPECT_EQ(WritesOf(kLeftAlone), std::vector<std::string>{});
}

TEST_F(StudyBattleTest, QuestionsNeverRepeatAWordAndTakeTheirWrongAnswersFromItsKind) {
  OpenStudy(StudyKind::Bookmarks, {10, 139, 140}, {.hero = 8, .level = 10});
  int previous = -1, questions = 0;
  for (; questions < 12 && Battle()._gameState != SystemMgr::GameState::Death && !ResultOpened();) {
    UntilQuestion();
    const int key = Battle()._correctAnswer;
    EXPECT_NE(key, previous);
    previous = key;
    const std::vector<int> ids = Candidates();
    EXPECT_EQ(ids[0], key);
    for (int id : ids) {
      EXPECT_EQ(id >= stages::kFirstWordWithMeaning, key >= stages::kFirstWordWithMeaning)
          << id << " on a question of " << key;
    }
    if (key == 139) {
      EXPECT_EQ(ids, (std::vector<int>{139, 138, 137, 136}));  // the last of its kind
    }
    Click("Bn_Ex1");  // always wrong: every word stays to be asked
    ++questions;
  }
  EXPECT_GE(questions, 6);
}

TEST_F(StudyBattleTest, TheReviewKeepsTheWrongAnswersInTheWordsStageGroup) {
  OpenStudy(StudyKind::Review, {65, 139});
  std::set<int> seen;
  while (seen.size() < 2 && !ResultOpened()) {
    UntilQuestion();
    const int key = Battle()._correctAnswer;
    seen.insert(key);
    if (key == 65) {  // the first word of group B: its neighbours come after it
      EXPECT_EQ(Candidates(), (std::vector<int>{65, 66, 67, 68}));
    }
    Click("Bn_Ex0");
  }
  EXPECT_EQ(Record(65).reviewDay, days::Today());  // answered in the review
  EXPECT_EQ(records::ReviewedOn(days::Today()), 2);
}

TEST_F(StudyBattleTest, AStudyBattleLostEndsWithTheHerosFallWithoutAComeback) {
  OpenStudy(StudyKind::Practice, {500, 501}, {.rubies = 3});  // the monster of stage 100
  AnswerWrong();
  ASSERT_TRUE(TimeUntil([this] { return ResultOpened(); }, 10));
  EXPECT_FALSE(Heading("Panel_PreResult", {0, 0}));
  EXPECT_EQ(Battle()._gameState, SystemMgr::GameState::Death);
  Advance(1);
  EXPECT_FALSE(Active("Result_Win"));
  EXPECT_TRUE(Active("Label_Lose"));
  EXPECT_TRUE(Active("Label_StudyPractice"));
  for (const char* verdict : {"Label_Lose", "Label_LoseHint", "Bn_MissedWords"}) {
    EXPECT_FALSE(Overlap("Label_StudyPractice", verdict)) << verdict;  // each stays readable
  }
  EXPECT_EQ(Pref("MyRuby"), 3);
  EXPECT_EQ(Pref(TodayKey()), 1);
  EXPECT_EQ(Missed().Words(), std::vector<int>{Battle()._correctAnswer});
  EXPECT_EQ(WritesOf(kLeftAlone), std::vector<std::string>{});
}

TEST_F(StudyBattleTest, UntimedPlayHasNoTimeOutInTenMinutesAndNoCriticalHit) {
  keys::kAnswerTime.Set(static_cast<int>(AnswerTime::Untimed));
  Open({.stage = 0});
  UntilQuestion();
  const double from = eng::Time::GameTime();
  Advance(600);
  EXPECT_GE(eng::Time::GameTime() - from, 599.9);
  EXPECT_TRUE(Battle()._isWait);
  EXPECT_EQ(Text("Label_Judgment"), "");
  EXPECT_EQ(eng::LayoutRect::Of(tree.FindAny("Gauge_AnswerTimer"))._alpha, 0);
  AnswerRight();
  Advance(1);
  EXPECT_FALSE(Active("Fx_Critical"));
  EXPECT_EQ(Pref("DailyAchieve3"), 0);
  EXPECT_FALSE(Record(Battle()._correctAnswer).lastCritical);
  // Stars still count the blows taken: a flawless win has three.
  WinStage();
  EXPECT_EQ(Battle()._battleQuality, 3);
}

TEST_F(StudyBattleTest, TheAnswerTimeOptionStretchesTheBattlesOwnTime) {
  struct Case {
    AnswerTime option;
    int hero;
    float seconds;
  } cases[] = {{AnswerTime::Normal, 0, 4.5f},
               {AnswerTime::OneAndAHalf, 0, 6.75f},
               {AnswerTime::Double, 0, 9.0f},
               {AnswerTime::Normal, 5, 6.0f},
               {AnswerTime::Double, 5, 12.0f}};
  for (const Case& c : cases) {
    BattleRun run;
    keys::kAnswerTime.Set(static_cast<int>(c.option));
    run.Open({.stage = 0, .hero = c.hero});
    run.UntilQuestion();
    EXPECT_FLOAT_EQ(run.Timer()._setTime, c.seconds) << static_cast<int>(c.option) << " " << c.hero;
    const auto outIn = run.TimeUntil([&] { return !run.Battle()._isWait; }, 20);
    ASSERT_TRUE(outIn);
    EXPECT_NEAR(*outIn, c.seconds, 0.1);
    EXPECT_EQ(run.Text("Label_Judgment"), "[ff0000]Time Over");
  }
}

// Without a mouse: the answers by Tab and Return, the result's missed words and the bookmark
// popup over them, and Escape closing the popup, then the list.
TEST_F(StudyBattleTest, TheResultsWordsAndTheBookmarkPopupArePlayedWithTheKeyboard) {
  Open({.stage = 0, .minWord = 1, .maxWord = 2});
  const auto key = [this](eng::Key k) { Press(k); };
  const auto focused = [this] {
    const eng::SceneObject* f = engine.GetFocus().RingTarget();
    return f ? f->Name() : std::string();
  };
  const auto tabTo = [&](const std::string& name) {
    if (focused().empty()) key(eng::Key::Tab);
    for (int i = 0; i < 60 && focused() != name; ++i) key(eng::Key::Tab);
    ASSERT_EQ(focused(), name);
  };
  for (int answers = 0; answers < 40 && !ResultOpened();) {
    if (Battle()._isWait) {
      tabTo(Battle()._correctAnswer == 1 ? "Bn_Ex1" : "Bn_Ex0");
      key(eng::Key::Return);
      ++answers;
    }
    Frame();
  }
  ASSERT_TRUE(ResultOpened());
  Advance(1.5);
  tabTo("Bn_MissedWords");
  key(eng::Key::Return);
  Advance(1.5);
  tabTo("Bn_BookmarkMissed_0");
  key(eng::Key::Space);
  Advance(1.5);
  EXPECT_TRUE(At("Panel_BookmarkPopup", {0, 0}));
  EXPECT_EQ(Text("Label_BookmarkThisWord"), Text("Label_MissedWord_0"));
  tabTo("Bn_BookmarkThisWord");
  key(eng::Key::Return);
  EXPECT_EQ(engine.GetStore().GetString("BookmarkWords"), "1");
  key(eng::Key::Escape);
  Advance(1.5);
  EXPECT_FALSE(At("Panel_BookmarkPopup", {0, 0}));
  EXPECT_TRUE(At("Panel_MissedWords", {0, 0}));
  key(eng::Key::Escape);
  Advance(1.5);
  EXPECT_FALSE(At("Panel_MissedWords", {0, 0}));
  EXPECT_TRUE(At("Panel_Result", {0, 0}) || Heading("Panel_Result", {0, 0}));
}

}  // namespace
}  // namespace qm::test
