// The learning record of each word: its text form, the review schedule over weeks, the order
// from weakest to strongest, the day's review (due words of open stages, at most 20 a day),
// bookmarks, and the run of study days.
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreFixture.h"
#include "game/core/AnswerTime.h"
#include "game/core/DayNumber.h"
#include "game/core/PlayerKeys.h"
#include "game/core/StudyStreak.h"
#include "game/core/WordRecords.h"

namespace qm::test {
namespace {

class WordRecordsTest : public CoreTest {
 protected:
  // The first-run state of the stages: groups B, C, D closed, their first stages open.
  void FirstRunStages() {
    for (int s = 0; s < keys::kStageKeyCount; ++s) keys::StageKey(s).Set(keys::StageFirstRun(s));
    for (int g = 0; g < keys::kStageGroupLockCount; ++g) keys::StageGroupLockKey(g).Set(0);
  }
  // A word answered once, due on `due`.
  static WordRecord DueOn(int due, int box = 1) {
    WordRecord r;
    r.asked = r.right = 1;
    r.box = box;
    r.dueDay = due;
    return r;
  }
};

TEST(WordRecordTextTest, ARecordReadsBackAndAnythingElseIsANewWord) {
  WordRecord r;
  r.asked = 7;
  r.right = 5;
  r.lastAnswer = 1715342400;
  r.lastCritical = true;
  r.box = 3;
  r.dueDay = 19860;
  r.reviewDay = 19855;
  EXPECT_EQ(records::Encode(r), "7,5,1715342400,1,3,19860,19855");
  EXPECT_EQ(records::Decode(records::Encode(r)), r);
  for (const char* bad : {"", "7,5,1715342400,1,3,19860", "7,5,1715342400,1,3,19860,19855,1",
                          "7,5,x,1,3,19860,19855", "7,8,0,0,1,0,0" /* more right than asked */,
                          "7,5,0,2,1,0,0", "7,5,0,0,7,0,0" /* no box 7 */, "-1,0,0,0,0,0,0",
                          "7, 5,0,0,1,0,0"}) {
    EXPECT_EQ(records::Decode(bad), std::nullopt) << bad;
  }
}

TEST(DayNumberTest, DaysCountAcrossMonthsYearsAndLeapDays) {
  EXPECT_EQ(days::DayNumber(1970, 1, 1), 0);
  EXPECT_EQ(days::DayNumber(2024, 3, 1) - days::DayNumber(2024, 2, 28), 2);
  EXPECT_EQ(days::DayNumber(2023, 3, 1) - days::DayNumber(2023, 2, 28), 1);
  EXPECT_EQ(days::DayNumber(2025, 1, 1) - days::DayNumber(2024, 12, 31), 1);
  for (int n : {0, 59, 60, 19857, 2932896}) {
    const days::Date d = days::DateOf(n);
    EXPECT_EQ(days::DayNumber(d.year, d.month, d.day), n) << n;
  }
  EXPECT_EQ(days::DateOf(days::DayNumber(2024, 2, 29)), (days::Date{2024, 2, 29}));
}

TEST(ReviewScheduleTest, AWordRightEveryTimeComesBackOnDays0_1_3_7_15_31_63) {
  WordRecord r;
  std::vector<int> seen;
  for (int day = 0; day <= 64; ++day) {
    // Day 0 is the stage battle that first asks it; on the later days it comes in the review
    // when it is due, and is answered right.
    if (day == 0 || r.DueOn(day)) {
      seen.push_back(day);
      r = records::Answered(r, true, false, day * 86400LL, day, day > 0);
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 7, 15, 31, 63}));
  EXPECT_EQ(r.box, records::kBoxCount);
  EXPECT_EQ(r.dueDay, 63 + 32);  // the top box stays at 32 days
  EXPECT_EQ(r.State(), WordState::Known);
}

TEST(ReviewScheduleTest, AWrongAnswerStartsOverAndEarlyRightAnswersSkipNoStep) {
  WordRecord r = records::Answered({}, true, true, 100, 10, false);
  EXPECT_EQ(r.box, 1);
  EXPECT_EQ(r.dueDay, 11);
  EXPECT_TRUE(r.lastCritical);
  r = records::Answered(r, true, false, 200, 10, false);  // again the same day: not due yet
  EXPECT_EQ(r.box, 1);
  EXPECT_EQ(r.dueDay, 11);
  EXPECT_EQ(r.asked, 2);
  EXPECT_EQ(r.right, 2);
  r = records::Answered(r, true, false, 300, 11, true);
  r = records::Answered(r, true, false, 400, 13, true);
  EXPECT_EQ(r.box, 3);
  r = records::Answered(r, false, true, 500, 14, false);  // a miss, even before it is due
  EXPECT_EQ(r.box, 1);
  EXPECT_EQ(r.dueDay, 15);
  EXPECT_FALSE(r.lastCritical);  // a wrong answer is never critical
  EXPECT_EQ(r.lastAnswer, 500);
  EXPECT_EQ(r.reviewDay, 13);
  EXPECT_EQ(r.asked, 5);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.State(), WordState::Learning);
  EXPECT_EQ(WordRecord{}.State(), WordState::New);
}

TEST_F(WordRecordsTest, WeakestFirstByShareOfRightAnswersThenBoxThenAge) {
  WordRecord often;  // 9 of 10
  often.asked = 10, often.right = 9, often.box = 2;
  WordRecord once;  // 1 of 1: counts as 2 of 3
  once.asked = 1, once.right = 1, once.box = 1;
  WordRecord missed;  // 1 of 3
  missed.asked = 3, missed.right = 1, missed.box = 1;
  WordRecord missedHigher = missed;
  missedHigher.box = 2;
  records::Write(10, often);
  records::Write(11, once);
  records::Write(12, missedHigher);
  records::Write(13, missed);
  std::vector<int> ids{10, 11, 12, 13, 14 /* never asked: one in two */};
  records::SortWeakestFirst(ids);
  EXPECT_EQ(ids, (std::vector<int>{13, 12, 14, 11, 10}));
}

TEST_F(WordRecordsTest, ARecordThatCannotBeReadIsANewWordAndIsWrittenAnewOnTheNextAnswer) {
  keys::WordRecordKey(5).Set("garbage");
  EXPECT_EQ(records::Read(5), WordRecord{});
  records::RecordAnswer(5, true, false, false);
  EXPECT_EQ(records::Read(5).asked, 1);
  records::RecordAnswer(685, true, false, false);  // no such word: nothing written
  EXPECT_FALSE(engine.GetStore().HasKey("WordRecord_685"));
}

TEST_F(WordRecordsTest, TheReviewTakesDueWordsOfOpenStagesTheLongestOverdueFirst) {
  FirstRunStages();
  const int today = 20000;
  records::Write(3, DueOn(today - 1));       // group A, overdue since yesterday
  records::Write(1, DueOn(today - 5));       // the longest overdue
  records::Write(2, DueOn(today + 1));       // due tomorrow
  records::Write(66, DueOn(today));          // group B: closed
  records::Write(140, DueOn(today));         // group C, its open first stage, but closed group
  records::Write(72, DueOn(today));          // group B, stage 14
  EXPECT_EQ(records::DueForReview(today), (std::vector<int>{1, 3}));
  keys::StageGroupLockKey(0).Set(1);  // group B bought: its open stage counts, a locked one not
  EXPECT_EQ(records::DueForReview(today), (std::vector<int>{1, 3, 66}));
  keys::StageKey(14).Set(0);
  EXPECT_EQ(records::DueForReview(today), (std::vector<int>{1, 3, 66, 72}));
}

TEST_F(WordRecordsTest, NoMoreThanTwentyWordsADayGoToTheReview) {
  FirstRunStages();
  for (int s = 0; s <= 12; ++s) keys::StageKey(s).Set(1);
  const int today = 20000;
  for (int id = 0; id < 30; ++id) records::Write(id, DueOn(today - 30 + id));
  std::vector<int> due = records::DueForReview(today);
  ASSERT_EQ(due.size(), 20u);
  EXPECT_EQ(due.front(), 0);
  EXPECT_EQ(due.back(), 19);
  // Twelve of them reviewed today: eight more may come today, none of them again.
  for (int id = 0; id < 12; ++id) {
    WordRecord r = records::Read(id);
    records::Write(id, records::Answered(r, true, false, 0, today, true));
  }
  due = records::DueForReview(today);
  EXPECT_EQ(due, (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(records::ReviewedOn(today), 12);
  EXPECT_EQ(records::DueForReview(today + 1).size(), 18u);  // the twelve come back in 2 days
  EXPECT_EQ(records::DueForReview(today + 2).size(), 20u);  // a new day, a new twenty
}

TEST_F(WordRecordsTest, AStudySetOfFewerThanTwoWordsIsFilledWithTheWeakestOfItsStage) {
  WordRecord strong;
  strong.asked = 5, strong.right = 5, strong.box = 3;
  WordRecord weak;
  weak.asked = 4, weak.right = 1, weak.box = 1;
  for (int id : {140, 141, 143, 144}) records::Write(id, strong);
  records::Write(142, weak);
  const std::vector<int> stage = records::Range(140, 144);
  EXPECT_EQ(records::AtLeastTwo({144}, stage), (std::vector<int>{144, 142}));
  EXPECT_EQ(records::AtLeastTwo({}, stage), (std::vector<int>{142, 140}));
  EXPECT_EQ(records::AtLeastTwo({140, 141, 143}, stage), (std::vector<int>{140, 141, 143}));
}

TEST_F(WordRecordsTest, BookmarksKeepTheirOrderAndIgnoreWhatIsNotAWord) {
  records::SetBookmarked(150, true);
  records::SetBookmarked(3, true);
  records::SetBookmarked(150, true);  // once only
  EXPECT_EQ(records::Bookmarks(), (std::vector<int>{150, 3}));
  EXPECT_EQ(keys::kBookmarkWords.Get(), "150,3");
  records::SetBookmarked(150, false);
  EXPECT_FALSE(records::IsBookmarked(150));
  EXPECT_TRUE(records::IsBookmarked(3));
  keys::kBookmarkWords.Set("7,x,,900,7,-2,12");
  EXPECT_EQ(records::Bookmarks(), (std::vector<int>{7, 12}));
}

TEST_F(WordRecordsTest, TheRunOfStudyDaysEndsTodayOrYesterdayAndBreaksAtAnEmptyDay) {
  const int today = days::DayNumber(2024, 5, 10);
  const auto study = [](int day, int questions) {
    const days::Date d = days::DateOf(day);
    keys::DayKey(d.year, d.month, d.day).Set(questions);
  };
  EXPECT_EQ(streak::Current(today).length, 0);
  for (int d = today - 4; d <= today - 1; ++d) study(d, 5);  // four days up to yesterday
  study(today - 6, 5);  // before a day without a record: not part of the run
  streak::Run run = streak::Current(today);
  EXPECT_EQ(run.length, 4);  // today has no record yet: the run is still alive
  EXPECT_EQ(run.first, today - 4);
  EXPECT_EQ(run.last, today - 1);
  EXPECT_FALSE(run.Contains(today - 6));
  study(today, 3);
  EXPECT_EQ(streak::Current(today).length, 5);
  EXPECT_EQ(streak::Current(today + 2).length, 0);  // a whole day without study breaks it
  study(today - 5, 0);                               // a record of 0 questions is no study
  EXPECT_EQ(streak::Current(today).length, 5);
  study(today - 5, 1);
  EXPECT_EQ(streak::Current(today).length, 7);
  // Across a month's end.
  const int first = days::DayNumber(2024, 6, 1);
  study(first - 1, 1);
  study(first, 1);
  EXPECT_EQ(streak::Current(first).length, 2);
}

TEST(AnswerTimeTest, TheOptionScalesTheBattlesTimeOrTakesTheTimerAway) {
  EXPECT_EQ(answertime::Seconds(AnswerTime::Normal, 5.5f), 5.5f);
  EXPECT_EQ(answertime::Seconds(AnswerTime::OneAndAHalf, 5.5f), 8.25f);
  EXPECT_EQ(answertime::Seconds(AnswerTime::Double, 4.5f), 9.0f);
  EXPECT_EQ(answertime::Seconds(AnswerTime::Untimed, 4.5f), std::nullopt);
  EXPECT_EQ(answertime::Next(AnswerTime::Untimed), AnswerTime::Normal);
}

}  // namespace
}  // namespace qm::test
