/*
 * Makes the day cells once by copying the first, then redraws the same cells for each month from
 * the stored day records. Start sets _dateTime to today and a delayed coroutine draws the first
 * grid; after that the paging methods change _dateTime through ShiftMonths, which redraws. A
 * cell's day is held only as its label text, so days can be looked up only once a grid is drawn.
 * selectDay, _currentItem and the highlight together make up the selection, which a click changes
 * without a redraw. Cells reach the controller through the static instance.
 */
#include "game/events/CalendarController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpringPosition.h"
#include "game/core/DayNumber.h"
#include "game/core/PlayerKeys.h"
#include "game/core/StudyStreak.h"
#include "game/events/CalendarDateItem.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

CalendarController* CalendarController::instance = nullptr;

namespace {

constexpr Vec3 kGroupShown{0, 0, 0};
constexpr Vec3 kGroupParked{1500, 0, 0};

// The questions recorded for a day; a blank cell (day 0) has none.
int RecordOf(int year, int month, int day) {
  return day > 0 ? keys::DayKey(year, month, day).Get() : 0;
}

void SetShown(const CompRef<Label>& label, bool shown) {
  if (Label* l = label.Get()) l->Object()->SetActive(shown);
}

}  // namespace

CalendarController::CalendarController() {
  Handle("ShowCalender", &CalendarController::ShowCalender);
  Handle("HideCalender", &CalendarController::HideCalender);
  Handle("YearPrev", &CalendarController::YearPrev);
  Handle("YearNext", &CalendarController::YearNext);
  Handle("MonthPrev", &CalendarController::MonthPrev);
  Handle("MonthNext", &CalendarController::MonthNext);
}

void CalendarController::Awake() {
  instance = this;
  keys::kCalendarInstall.CreateIfAbsent();
}

void CalendarController::OnDestroy() {
  // Cleared only while it still points here, so destroying an older calendar does not unregister a
  // newer one.
  if (instance == this) instance = nullptr;
}

void CalendarController::Start() {
  SceneObject* first = _item.Get();
  if (!first || !first->Parent()) {
    Log::Error("Calendar: there is no first day cell to lay the grid out from");
    return;
  }
  _dateItems.assign(1, first);
  const Vec3 p = first->LocalPosition();
  SceneTree& tree = Engine::Current().Tree();
  for (int i = 2; i <= _totalDateNum; ++i) {
    SceneObject* cell = tree.Instantiate(*first, first->Parent());
    cell->SetName("Item" + std::to_string(i));
    cell->SetLocalScale({1, 1, 1});
    cell->SetEulerAngles({});
    // k is the zero-based grid index: Item9 has k = 8, which is column 1 of row 1. Rows go down,
    // so y shrinks as k grows.
    const int k = i - 1;
    cell->SetLocalPosition({p.x + static_cast<float>(k % kColumns) * kCellSpacingX,
                            p.y - static_cast<float>(k / kColumns) * kCellSpacingY, p.z});
    _dateItems.push_back(cell);
  }
  const LocalDateTime now = Clock::Now();
  _dateTime = {now.year, now.month, now.day};
  StartCoroutine(BuildLater());
}

Task CalendarController::BuildLater() {
  co_await Wait(kBuildDelay);
  CreateCalendar();
}

// --- showing ---

void CalendarController::ShowCalender() {
  SetActive(uiBlock, true);
  if (SceneObject* group = calendarGroup.Get()) SpringPosition::Begin(group, kGroupShown);
}

void CalendarController::HideCalender() {
  SetActive(uiBlock, false);
  if (SceneObject* group = calendarGroup.Get()) SpringPosition::Begin(group, kGroupParked);
}

void CalendarController::ShowCalendar(std::string /*text*/) {
  SetActive(_calendarPanel, true);
}

// --- navigation ---

void CalendarController::ShiftMonths(int months) {
  // Counts months from year 0 so that a step carries over the year: December 2023 plus 1 is 2023 *
  // 12 + 11 + 1 = 24288, which gives year 2024 and month 1. The smallest total, a year back from
  // January of year 1, is 0, so the division never meets a negative number.
  const int total = _dateTime.year * 12 + (_dateTime.month - 1) + months;
  const int year = total / 12;
  // Checked before _dateTime is touched, so a refused step leaves the shown month as it was.
  if (year < kFirstYear || year > kLastYear) {
    Log::Info("Calendar: the calendar ends at the years {} and {}", kFirstYear, kLastYear);
    return;
  }
  _dateTime.year = year;
  _dateTime.month = total % 12 + 1;
  // A day past the end of the new month becomes its last day.
  _dateTime.day = std::min(_dateTime.day, LocalDateTime::DaysInMonth(year, _dateTime.month));
  CreateCalendar();
}

void CalendarController::YearPrev() {
  ShiftMonths(-12);
}

void CalendarController::YearNext() {
  ShiftMonths(12);
}

void CalendarController::MonthPrev() {
  ShiftMonths(-1);
}

void CalendarController::MonthNext() {
  const LocalDateTime now = Clock::Now();
  // Year and month are compared together; a later month reached through YearNext also stays put
  // here.
  const bool beforeNow = _dateTime.year < now.year ||
                         (_dateTime.year == now.year && _dateTime.month < now.month);
  if (beforeNow) ShiftMonths(1);
}

// --- the grid ---

CalendarDateItem* CalendarController::Cell(int index) const {
  if (index < 0 || index >= static_cast<int>(_dateItems.size())) return nullptr;
  SceneObject* cell = _dateItems[index].Get();
  return cell ? cell->GetComponent<CalendarDateItem>() : nullptr;
}

CalendarDateItem* CalendarController::CellOfDay(int day) const {
  // Blank cells read as day 0, so without this check a search for 0 would return one of them.
  if (day <= 0) return nullptr;
  for (int k = 0; k < static_cast<int>(_dateItems.size()); ++k) {
    CalendarDateItem* cell = Cell(k);
    if (cell && cell->Day() == day) return cell;
  }
  return nullptr;
}

CalendarDateItem* CalendarController::FindSelectDayItem() const {
  return CellOfDay(selectDay);
}

int CalendarController::DayOfWeek(int year, int month, int day) {
  static constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year. 1 January 2024 gives 2023 + 505 - 20 + 5 + 0 + 1 = 2514, and 2514 % 7 = 1, a
  // Monday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kMonthOffset[month - 1] + day) % 7;
}

void CalendarController::CreateCalendar() {
  const int year = _dateTime.year, month = _dateTime.month;
  const int days = LocalDateTime::DaysInMonth(year, month);
  const int lead = DayOfWeek(year, month, 1);
  const LocalDateTime now = Clock::Now();
  // The run is taken from today, not from the month shown, so paging does not change its length;
  // day numbers let a run that crosses a month's end be marked in both months.
  const streak::Run run = streak::Current(qm::days::DayNumber(now.year, now.month, now.day));
  SetActive(_streakGroup, run.length > 0);
  SetText(_streakDays, std::to_string(run.length));
  // All numbers go first, because cells are found by their text: an old number left in a cell that
  // is blank this month would be found as a day.
  for (int k = 0; k < static_cast<int>(_dateItems.size()); ++k) {
    if (CalendarDateItem* cell = Cell(k)) SetText(cell->_dayText, "");
  }
  SetText(_yearNumText, std::to_string(year));
  SetText(_monthNumText, std::to_string(month));
  allCount = clearCount = 0;
  int d = 0;
  // Runs for each selectable day without a record, so the last one wins: if only days 3 and 5 of a
  // past month lack records, the selection ends on 5.
  const auto select = [&](CalendarDateItem* cell, int day) {
    SelectBgPosition(cell->Object());
    selectDay = day;
  };
  for (int k = 0; k < static_cast<int>(_dateItems.size()); ++k) {
    CalendarDateItem* cell = Cell(k);
    if (!cell) continue;
    // The disabled button is what keeps a blank cell from being clicked, as its canPlay may still
    // be true from another month.
    if (Button* button = cell->_button.Get()) button->_isEnabled = false;
    SetShown(cell->_dayText, false);
    SetActive(cell->_stamp, false);
    SetActive(cell->_streakMark, false);
    // A month that starts on a Friday has lead 5: cells 0 to 4 stay blank and day 1 is in cell 5.
    // The longest case, 6 blanks and 31 days, takes 37 cells and fits the grid.
    if (k < lead || d >= days) continue;  // before the first or after the last day
    if (Button* button = cell->_button.Get()) button->_isEnabled = true;
    SetShown(cell->_dayText, true);
    // Has to come before the stamp and the grey are set, since it hides the stamp and makes the
    // cell selectable again.
    cell->Object()->SendMessage("ResetItem");
    ++d;
    SetText(cell->_dayText, std::to_string(d));
    SetActive(cell->_streakMark, run.Contains(qm::days::DayNumber(year, month, d)));
    if (RecordOf(year, month, d) > 0) {
      SetActive(cell->_stamp, true);
      ++clearCount;
    } else if (month == now.month) {  // the month number only: the year is not compared
      if (d > now.day) {
        cell->Object()->SendMessage("DisableColor");
      } else {
        select(cell, d);
      }
    } else {
      select(cell, d);
    }
  }
  // When no cell shows selectDay, _currentItem keeps the cell it had.
  if (CalendarDateItem* found = FindSelectDayItem()) _currentItem = found;
  allCount = d;
  if (CalendarDateItem* current = _currentItem.Get()) current->Object()->SendMessage("SelectColor");

  SetText(_clearCountText, std::to_string(clearCount) + "/" + std::to_string(allCount));
  // Covered again on each build, since a full month shown earlier may have uncovered it.
  SetActive(_imgTrophyB, true);
  if (clearCount == allCount) {
    if (CalendarDateItem* last = CellOfDay(allCount)) SelectBgPosition(last->Object());
    SetActive(_imgTrophyB, false);
  }
  if (year == now.year && month == now.month && clearCount == _dateTime.day) {
    if (CalendarDateItem* cell = CellOfDay(_dateTime.day)) SelectBgPosition(cell->Object());
  }
  // Comes after the other highlight moves so that today wins. The earlier choice goes back to the
  // default colour first, or two numbers would look selected.
  if (month == now.month) {
    if (CalendarDateItem* current = _currentItem.Get()) {
      current->Object()->SendMessage("DefaultColor");
    }
    selectDay = now.day;
    if (CalendarDateItem* today = FindSelectDayItem()) {
      _currentItem = today;
      SelectBgPosition(today->Object());
      today->Object()->SendMessage("SelectColor");
    }
  }
  // Last, because it reads the record of whichever cell _currentItem ended on.
  CallRecordTime();
}

void CalendarController::CallRecordTime() {
  const CalendarDateItem* current = _currentItem.Get();
  // No current cell, a blank one and a day without questions all give 0, which hides the label
  // rather than showing a zero.
  const int record = current ? RecordOf(_dateTime.year, _dateTime.month, current->Day()) : 0;
  if (record > 0) {
    SetText(txRecordTime, std::to_string(record));
    SetShown(txRecordTime, true);
  } else {
    SetShown(txRecordTime, false);
  }
}

void CalendarController::SelectBgPosition(SceneObject* target) {
  SceneObject* highlight = _selectDayBg.Get();
  if (!highlight || !target) return;
  highlight->SetActive(false);
  // First among the grid's siblings, so that it is drawn behind the cells.
  if (SceneObject* grid = target->Parent(); grid && grid->Parent()) {
    highlight->SetParent(grid->Parent());
    highlight->SetAsFirstSibling();
  }
  // Copied in world space, because the highlight sits beside the grid while the cell sits inside
  // it, so their local positions do not compare.
  highlight->SetWorldPosition(target->WorldPosition());
  highlight->SetActive(true);
}

void CalendarController::OnDateItemClick(CalendarDateItem* item) {
  // A greyed day is refused before anything changes, so the earlier selection stays whole.
  if (!item || !item->canPlay) return;
  // The old cell is reset before the new one is coloured; in the other order, clicking the
  // selected cell again would leave it looking unselected.
  if (CalendarDateItem* current = _currentItem.Get()) {
    current->Object()->SendMessage("DefaultColor");
  }
  _currentItem = item;
  item->Object()->SendMessage("SelectColor");
  SelectBgPosition(item->Object());
  selectDay = item->Day();
  CallRecordTime();
}

}  // namespace qm
