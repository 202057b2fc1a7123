// The study calendar in the real lobby (the clock stands at Friday 10 May 2024): the grid of
// a month from its weekday, stamps and the count, grey days after today, the selection and
// the day's record, the trophy, the paging limits, and the panel's opening and closing.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/PlayerKeys.h"
#include "game/events/CalendarController.h"
#include "game/events/CalendarDateItem.h"
#include "game/lobby/BackKeyMgr.h"
#include "tests/game/events/EventsFixture.h"

namespace qm::test {
namespace {

// Drives the study calendar in the lobby with scripted clicks and reads the results from the
// controller and its cells. Tests mostly write their day records first, then call OpenLobby, which
// enters the lobby and waits until the grid is filled; before that the cells are blank. Paging and
// day clicks then change the shown month, the selection, the highlight and the record line, which
// the helpers turn into plain values to compare. Cell positions in the helpers run from 0, while
// days and the "Item" object names run from 1.
class CalendarTest : public EventsTest {
 protected:
  // The lobby, and the grid its calendar builds a second later.
  void OpenLobby() {
    EnterLobby();
    Run(CalendarController::kBuildDelay + 0.1);
  }
  CalendarController& Calendar() const { return *CalendarController::instance; }
  CalendarDateItem* CellAt(int k) const {
    return Calendar()._dateItems[k]->GetComponent<CalendarDateItem>();
  }
  // Gives null when the shown month has no such day. Tests that use the result directly must ask
  // for a day of that month; ClickDay and HighlightOn check it first.
  CalendarDateItem* CellOf(int day) const {
    for (int k = 0; k < CalendarController::_totalDateNum; ++k) {
      if (CellAt(k)->Day() == day) return CellAt(k);
    }
    return nullptr;
  }
  // The day numbers of the 42 cells, "" for a blank one.
  std::vector<std::string> Days() const {
    std::vector<std::string> days;
    for (int k = 0; k < CalendarController::_totalDateNum; ++k) {
      const CalendarDateItem* cell = CellAt(k);
      // A cell counts as blank when its text object is inactive, whatever the label still holds.
      days.push_back(cell->_dayText->Object()->ActiveSelf() ? cell->_dayText->Text() : "");
    }
    return days;
  }
  std::string Shown() const {
    return Calendar()._yearNumText->Text() + "/" + Calendar()._monthNumText->Text();
  }
  // Sends each click as a script of its own, so paging moves one step at a time.
  void Press(const std::string& control, int times = 1) {
    for (int i = 0; i < times; ++i) EXPECT_SCRIPT("click " + control + "\n");
  }
  void ClickDay(int day) {
    CalendarDateItem* cell = CellOf(day);
    // A failed assertion leaves ClickDay but not the calling test, which goes on with the old
    // selection.
    ASSERT_NE(cell, nullptr) << "no cell shows " << day;
    EXPECT_SCRIPT("click " + cell->Object()->Name() + "\n");
  }
  int SelectedDay() const {
    // 0 means nothing is selected, as no day has that number.
    const CalendarDateItem* current = Calendar()._currentItem.Get();
    return current ? current->Day() : 0;
  }
  // The highlight stands behind the cell of `day`.
  bool HighlightOn(int day) const {
    const CalendarDateItem* cell = CellOf(day);
    eng::SceneObject* bg = Calendar()._selectDayBg.Get();
    if (!cell || !bg || !bg->ActiveSelf()) return false;
    const eng::Vec3 a = bg->WorldPosition(), b = cell->Object()->WorldPosition();
    // The highlight must lie within one unit of the cell and come first among its siblings, which
    // is what places it behind.
    return (a - b).Length() < 1 && bg->SiblingIndex() == 0;
  }
  std::string Record() const {
    eng::Label* record = Calendar().txRecordTime.Get();
    // The marker tells a hidden label apart from one that is shown with an empty text.
    return record->Object()->ActiveSelf() ? record->Text() : "<hidden>";
  }
  static eng::Color ColourOf(const CalendarDateItem* cell) { return cell->_dayText->_color; }
};

TEST_F(CalendarTest, TheGridOf42CellsIsBuiltASecondAfterTheLobbyStarts) {
  // Enters without OpenLobby's wait, to catch the moment when the 42 cells exist but show no day.
  EnterLobby();
  EXPECT_EQ(Calendar()._dateItems.size(), 42u);
  EXPECT_EQ(Days(), std::vector<std::string>(42, ""));
  const eng::Vec3 p = tree.FindAny("Item1")->LocalPosition();
  // Samples the second cell, the end of the first row, the start of the second and the last cell.
  // For 8 the offset is column 0, row 1, so 64 down; for 42 it is column 6, row 5, so 552 right
  // and 320 down.
  for (const int i : {2, 7, 8, 42}) {
    SCOPED_TRACE(i);
    eng::SceneObject* cell = tree.FindAny("Item" + std::to_string(i));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Parent(), tree.FindAny("Item1")->Parent());
    const eng::Vec3 expected{p.x + static_cast<float>((i - 1) % 7) * 92,
                             p.y - static_cast<float>((i - 1) / 7) * 64, p.z};
    EXPECT_LT((cell->LocalPosition() - expected).Length(), 0.01f);
  }
  Run(1.1);
  EXPECT_EQ(Shown(), "2024/5");
  // Weeks start on Sunday at index 0, which puts Wednesday at 3.
  EXPECT_EQ(Days()[3], "1") << "1 May 2024 is a Wednesday";
}

TEST_F(CalendarTest, AMonthFillsItsWeeksFromItsFirstWeekday) {
  struct Case {
    const char* what;
    int monthsBack;
    const char* shown;
    int firstCell, days;  // the cell (from 1) of the 1st
  } cases[] = {
      {"starting on a Sunday", 7, "2023/10", 1, 31},
      {"starting on a Saturday, 31 days into the sixth row", 10, "2023/7", 7, 31},
      {"starting on a Friday, 31 days into the sixth row", 2, "2024/3", 6, 31},
      {"a leap February starting on a Thursday", 3, "2024/2", 5, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Enters the lobby anew for each case, so monthsBack counts from May 2024 and not from the
    // month the last case ended on.
    OpenLobby();
    Press("Bn_MonthPrev", c.monthsBack);
    EXPECT_EQ(Shown(), c.shown);
    std::vector<std::string> expected(42, "");
    // firstCell counts from 1 and the vector from 0. For July 2023, firstCell 7, day 1 lands at
    // index 6 and day 31 at 36, in the sixth row.
    for (int d = 1; d <= c.days; ++d) expected[c.firstCell - 2 + d] = std::to_string(d);
    EXPECT_EQ(Days(), expected);
    for (int k = 0; k < 42; ++k) {
      // Blank cells must not take clicks, so their buttons are off.
      EXPECT_EQ(CellAt(k)->_button->_isEnabled, !expected[k].empty()) << "cell " << k + 1;
    }
    EXPECT_EQ(Text("Label_ClearCount"), "0/" + std::to_string(c.days));
    // Another month number: every day is selectable, the last one ends selected.
    EXPECT_EQ(SelectedDay(), c.days);
    EXPECT_TRUE(HighlightOn(c.days));
    EXPECT_EQ(ColourOf(CellOf(c.days)), CalendarDateItem::kSelectColor);
    EXPECT_EQ(Record(), "<hidden>");
  }
}

TEST_F(CalendarTest, InTheCurrentMonthLaterDaysAreGreyAndTheSelectionIsToday) {
  keys::DayKey(2024, 5, 3).Set(4);
  keys::DayKey(2024, 5, 20).Set(7);  // a record on a later day (a clock set back)
  OpenLobby();
  // The stamp on the 20th counts although that day is still to come.
  EXPECT_EQ(Text("Label_ClearCount"), "2/31");
  for (int day = 1; day <= 31; ++day) {
    SCOPED_TRACE(day);
    CalendarDateItem* cell = CellOf(day);
    const bool stamped = day == 3 || day == 20;
    EXPECT_EQ(cell->_stamp->ActiveSelf(), stamped);
    // A stamp wins over the date: the 15th is grey, the 20th is not, and today, the 10th, stays
    // selectable without a stamp.
    const bool grey = day > 10 && !stamped;
    EXPECT_EQ(cell->canPlay, !grey);
    if (grey) {
      EXPECT_EQ(ColourOf(cell), CalendarDateItem::kDisableColor);
    }
  }
  EXPECT_EQ(SelectedDay(), 10);
  EXPECT_TRUE(HighlightOn(10));
  EXPECT_EQ(ColourOf(CellOf(10)), CalendarDateItem::kSelectColor);
  EXPECT_EQ(ColourOf(CellOf(9)), CalendarDateItem::kDefaultColor);
  EXPECT_EQ(Record(), "<hidden>") << "today has no record";

  ClickDay(15);  // grey: not selectable
  EXPECT_EQ(SelectedDay(), 10);
  EXPECT_TRUE(HighlightOn(10));
  ClickDay(20);
  EXPECT_EQ(SelectedDay(), 20);
  EXPECT_TRUE(HighlightOn(20));
  EXPECT_EQ(Calendar().selectDay, 20);
  EXPECT_EQ(Record(), "7");
  // Selecting another day must give the old cell its default colour back.
  EXPECT_EQ(ColourOf(CellOf(10)), CalendarDateItem::kDefaultColor);
  ClickDay(3);
  EXPECT_EQ(Record(), "4");
  // The record of the 3rd was showing just before, so this also proves that the line is hidden
  // again and keeps no old number.
  ClickDay(9);
  EXPECT_EQ(Record(), "<hidden>") << "a day without a record shows no record";
  keys::DayKey(2024, 5, 8).Set(0);
  ClickDay(8);
  EXPECT_EQ(Record(), "<hidden>") << "nor one whose record is 0";
}

TEST_F(CalendarTest, TheSameMonthOfAnEarlierYearGreysTheSameDays) {
  OpenLobby();
  Press("Bn_YearPrev");
  EXPECT_EQ(Shown(), "2023/5");
  EXPECT_TRUE(CellOf(10)->canPlay);
  EXPECT_FALSE(CellOf(11)->canPlay);
  EXPECT_FALSE(CellOf(31)->canPlay);
  EXPECT_EQ(SelectedDay(), 10);
}

TEST_F(CalendarTest, AMonthWithEveryDayStampedUncoversTheTrophy) {
  for (int day = 1; day <= 30; ++day) keys::DayKey(2023, 6, day).Set(day);
  // April has 30 days, so 29 stamps leave it one short, while June 2023 above is complete.
  for (int day = 1; day <= 29; ++day) keys::DayKey(2024, 4, day).Set(1);
  OpenLobby();
  // _imgTrophyB is the cover: active means the trophy is still hidden.
  EXPECT_TRUE(Calendar()._imgTrophyB->ActiveSelf());
  Press("Bn_MonthPrev");  // April 2024: one day short
  EXPECT_EQ(Text("Label_ClearCount"), "29/30");
  EXPECT_TRUE(Calendar()._imgTrophyB->ActiveSelf());
  Press("Bn_MonthPrev", 10);  // June 2023
  EXPECT_EQ(Shown(), "2023/6");
  EXPECT_EQ(Text("Label_ClearCount"), "30/30");
  EXPECT_FALSE(Calendar()._imgTrophyB->ActiveSelf());
  EXPECT_TRUE(HighlightOn(30));
}

TEST_F(CalendarTest, OnlyTheMonthPageStopsAtTheCurrentMonth) {
  OpenLobby();
  Press("Bn_MonthNext");
  EXPECT_EQ(Shown(), "2024/5");
  Press("Bn_YearNext");
  EXPECT_EQ(Shown(), "2025/5") << "the year page has no limit";
  // Past the current month the button does nothing either; it does not jump back to May 2024.
  Press("Bn_MonthNext");
  EXPECT_EQ(Shown(), "2025/5");
  Press("Bn_YearPrev", 2);
  EXPECT_EQ(Shown(), "2023/5");
  Press("Bn_MonthNext", 7);
  EXPECT_EQ(Shown(), "2023/12");
  Press("Bn_MonthNext");
  EXPECT_EQ(Shown(), "2024/1") << "December to January";
  // Four clicks reach May and the other two must change nothing.
  Press("Bn_MonthNext", 6);
  EXPECT_EQ(Shown(), "2024/5");
}

TEST_F(CalendarTest, TheCalendarMarksItsInstallWhenTheMarkIsMissing) {
  EnterLobby();
  EXPECT_SCRIPT("expect pref CalendarInstall 1\n");
  // A value other than 1 shows that entering the lobby again leaves an existing mark alone.
  keys::kCalendarInstall.Set(7);
  EnterLobby();
  EXPECT_SCRIPT("expect pref CalendarInstall 7\n");
}

TEST_F(CalendarTest, ThePanelOpensOverABlockingBackdropAndTheBackKeyClosesIt) {
  OpenLobby();
  auto* keys = BackKeyMgr::_backKeyMgr;
  // The panel is parked at x 1500 and opens at 0. The waits let the slide finish before positions
  // are compared.
  EXPECT_SCRIPT(
      "click Bn_Open_Calendar\n"
      "wait 1.5\n"
      "expect pos CalendarGroup 0 0\n"
      "expect active Calendar_Block\n");
  EXPECT_EQ(keys->_gameState, BackKeyMgr::GameState::DailyRecord);
  // Panel_Pause must still be at 1500: the key press closes the calendar and does not open the
  // pause panel too.
  EXPECT_SCRIPT(
      "key back\n"
      "wait 1.5\n"
      "expect pos CalendarGroup 1500 0\n"
      "expect inactive Calendar_Block\n"
      "expect pos Panel_Pause 1500 0\n");
  EXPECT_EQ(keys->_gameState, BackKeyMgr::GameState::Main);
}

}  // namespace
}  // namespace qm::test
