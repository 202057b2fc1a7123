#pragma once
// The study calendar in the lobby: a month of 42 cells (six weeks from Sunday) that stamps
// every day whose study record (the questions the battle counted that day) is above 0, counts
// the stamped days against the days of the month, uncovers a trophy when every day of the
// month is stamped, and shows the record of the selected day. Months and years page back
// freely; the month page stops at the current month (the year page does not).
//
// Within a month whose number is the current month's (whatever its year), days after
// today's day of the month that have no record are grey and cannot be selected, and the
// selection ends on today.
//
// The days of the current run of study days (StudyStreak.h) carry a mark of their own, and
// the run's length shows beside the title while there is a run.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
}

namespace qm {

class CalendarDateItem;

class CalendarController : public eng::Behaviour {
 public:
  static constexpr int _totalDateNum = 42;
  static constexpr int kColumns = 7;
  static constexpr float kCellSpacingX = 92, kCellSpacingY = 64;
  static constexpr double kBuildDelay = 1.0;  // after the lobby starts, before the first grid
  static constexpr int kFirstYear = 1, kLastYear = 9999;  // the calendar's range of dates

  // The month shown (and a day within it).
  struct Date {
    int year = 1970, month = 1, day = 1;
  };

  CalendarController();

  static CalendarController* instance;

  eng::ObjRef _item;                    // the first cell; the others are copies of it
  std::vector<eng::ObjRef> _dateItems;  // the 42 cells in grid order
  Date _dateTime;
  eng::CompRef<eng::Label> _yearNumText, _monthNumText, _clearCountText, txRecordTime;
  eng::ObjRef _selectDayBg;  // the highlight behind the selected cell
  eng::ObjRef _imgTrophyB;   // the cover over the trophy
  int selectDay = 0;
  eng::CompRef<CalendarDateItem> _currentItem;
  int allCount = 0, clearCount = 0;
  eng::ObjRef _calendarPanel, calendarGroup, uiBlock;
  eng::ObjRef _streakGroup;              // the run's mark and length, shown while there is one
  eng::CompRef<eng::Label> _streakDays;  // the run's length in days

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- the lobby's controls ---
  void ShowCalender();
  void HideCalender();
  void ShowCalendar(std::string text);  // the text is not used
  void YearPrev();
  void YearNext();
  void MonthPrev();
  void MonthNext();  // only up to the current month

  // --- the grid ---
  void OnDateItemClick(CalendarDateItem* item);
  void CreateCalendar();
  void CallRecordTime();
  void SelectBgPosition(eng::SceneObject* target);
  // The cell whose day text is `selectDay`; null when no cell shows it.
  CalendarDateItem* FindSelectDayItem() const;

  // 0 Sunday .. 6 Saturday.
  static int DayOfWeek(int year, int month, int day);

 private:
  eng::Task BuildLater();
  void ShiftMonths(int months);
  CalendarDateItem* Cell(int index) const;
  CalendarDateItem* CellOfDay(int day) const;
};

}  // namespace qm
