/*
 * Builds the lobby's study calendar and connects it to CalendarController, a component on the
 * calendar's own panel. The helpers fill one plate and store the parts that change, such as number
 * labels, stamp count and trophy cover, in the controller's fields. One day cell is built as the
 * pattern for the rest. Opener and close button each carry two handlers, one for the controller
 * and one for the back key's state, and these must stay in step. The fixed captions are translated
 * last, by name.
 */
#include "game/scenes/LobbyCalendar.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "game/events/CalendarController.h"
#include "game/events/CalendarDateItem.h"
#include "game/scenes/LobbyKit.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

using Calendar = CalendarController;

// Places are relative to the plate, with y growing upward, except the two offsets measured from
// the record label and the day cell.
constexpr Vec3 kTitleAt{0, 440};
constexpr Vec3 kCloseAt{300, 452};
constexpr float kYearRowY = 358, kMonthRowY = 282;
constexpr float kArrowX = 150, kCaptionX = -270;
constexpr float kWeekdayRowY = 206;
// The first cell, Sunday of the first week; the others follow it in steps of the controller's
// spacing, seven to a row, six rows down to y = -180.
constexpr Vec3 kFirstCellAt{-3 * Calendar::kCellSpacingX, 140};
constexpr Vec3 kCountCaptionAt{-150, -262};
constexpr Vec3 kCountAt{-150, -314};
constexpr Vec3 kTrophyAt{150, -300};
constexpr Vec3 kRecordAt{130, -396};
constexpr Vec3 kRecordHintAt{0, -448};
// Measured from the record label, the caption's parent: 130 - 250 puts the caption at x = -120 on
// the plate.
constexpr Vec3 kRecordCaptionOffset{-250, 0};
// The run of study days, right of the year and month arrows: a flame, the days, the caption.
constexpr Vec3 kStreakAt{262, 322};
constexpr Vec3 kStreakMarkAt{30, 17};  // in a day cell's upper right corner

constexpr Color kSunday = Color::Hex(0xd1495b);
constexpr Color kSaturday = Color::Hex(0x3a6ea5);

void Arrow(SceneObject* group, const std::string& name, const std::string& sprite, float x,
           float y, Calendar* calendar, void (Calendar::*step)()) {
  SceneObject* bn = ButtonImage(group, name, sprite, {x, y});
  Clicks(bn).OnClick(calendar, step);
}

// The two number labels start empty and are handed to the controller. The captions hold English
// text that BuildCalendar translates by label name, so renaming one means changing that table too.
void BuildNavigation(SceneObject* group, Calendar* calendar) {
  Text(group, "Label_YearCaption", "Year", {kCaptionX, kYearRowY}, 120, 40,
       Body(24, kMutedInk, Label::Align::Left));
  Arrow(group, "Bn_YearPrev", "Calendar_ArrowLeft2", -kArrowX, kYearRowY, calendar,
        &Calendar::YearPrev);
  calendar->_yearNumText =
      Text(group, "Label_YearNum", "", {0, kYearRowY}, 200, 56, Strong(40))->GetComponent<Label>();
  Arrow(group, "Bn_YearNext", "Calendar_ArrowRight2", kArrowX, kYearRowY, calendar,
        &Calendar::YearNext);
  Text(group, "Label_MonthCaption", "Month", {kCaptionX, kMonthRowY}, 120, 40,
       Body(24, kMutedInk, Label::Align::Left));
  Arrow(group, "Bn_MonthPrev", "Calendar_ArrowLeft", -kArrowX, kMonthRowY, calendar,
        &Calendar::MonthPrev);
  calendar->_monthNumText = Text(group, "Label_MonthNum", "", {0, kMonthRowY}, 200, 64,
                                 Strong(52, kDeepGold))
                                ->GetComponent<Label>();
  Arrow(group, "Bn_MonthNext", "Calendar_ArrowRight", kArrowX, kMonthRowY, calendar,
        &Calendar::MonthNext);
}

// Uses the same x steps as the day cells: Sunday stands at -3 spacings, Wednesday at 0, Saturday
// at +3. The order must begin with Sunday because the first cell is a Sunday.
void BuildWeekdays(SceneObject* group) {
  constexpr const char* kDays[Calendar::kColumns] = {"Sun", "Mon", "Tue", "Wed",
                                                     "Thu", "Fri", "Sat"};
  for (int d = 0; d < Calendar::kColumns; ++d) {
    const Color ink = d == 0 ? kSunday : d == Calendar::kColumns - 1 ? kSaturday : kMutedInk;
    Text(group, std::string("Label_Weekday_") + kDays[d], kDays[d],
         {kFirstCellAt.x + static_cast<float>(d) * Calendar::kCellSpacingX, kWeekdayRowY}, 88, 36,
         Strong(24, ink));
  }
}

// The first day cell, which the controller copies into the other 41.
SceneObject* BuildFirstCell(SceneObject* grid) {
  // Whatever is added to this cell turns up in its 41 copies as well. The stamp is made before the
  // mark and the number, so it is drawn behind them.
  SceneObject* cell = ButtonImage(grid, "Item1", "Calendar_Cell", kFirstCellAt);
  auto* item = cell->AddComponent<CalendarDateItem>();
  item->_stamp = Hidden(Image(cell, "Stamp", "Calendar_Stamp", {}));
  SceneObject* streak = Image(cell, "StreakMark", "Calendar_StreakMark", kStreakMarkAt);
  // The mark lies on the cell's button; if it covered touches, a tap on that corner would not
  // reach the button.
  streak->GetComponent<Sprite>()->_coversTouches = false;
  item->_streakMark = Hidden(streak);
  item->_dayText = Text(cell, "Label_Day", "", {}, 84, 50, Strong(30, CalendarDateItem::kDefaultColor))
                       ->GetComponent<Label>();
  item->_button = cell->GetComponent<Button>();
  Clicks(cell).OnClick(item, &CalendarDateItem::OnDateItemClick);
  return cell;
}

// Flame, number and caption hang on one node, so showing or hiding _streakGroup switches all three
// together.
void BuildStreak(SceneObject* group, Calendar* calendar) {
  SceneObject* streak = Node(group, "CalendarStreak", kStreakAt);
  Image(streak, "Icon_CalendarStreak", "Icon_Streak", {-40, 26});
  calendar->_streakDays = Text(streak, "Label_StreakDays", "", {16, 26}, 70, 48,
                               Fitting(Strong(36, kDeepGold, Label::Align::Left)))
                              ->GetComponent<Label>();
  Text(streak, "Label_StreakCaption", Tr{250, "days in a row"}, {0, -22}, 150, 30,
       Fitting(Body(20, kMutedInk)));
  calendar->_streakGroup = Hidden(streak);
}

void BuildSummary(SceneObject* group, Calendar* calendar) {
  Text(group, "Label_ClearCountCaption", "Days studied", kCountCaptionAt, 260, 36,
       Body(24, kMutedInk));
  calendar->_clearCountText =
      Text(group, "Label_ClearCount", "", kCountAt, 260, 64, Fitting(Strong(48)))
          ->GetComponent<Label>();
  Image(group, "Img_Trophy", "Calendar_Trophy", kTrophyAt);
  // The cover sits exactly on the trophy and is made after it, so it is drawn over it. The
  // controller is given the cover, not the trophy.
  calendar->_imgTrophyB = Image(group, "Img_TrophyB", "Calendar_TrophyCover", kTrophyAt);
  // The caption is a child of this label, so hiding or showing the record takes the caption along.
  // The hint belongs to the plate and stays visible.
  SceneObject* record = Text(group, "Label_RecordTime", "", kRecordAt, 160, 56,
                             Fitting(Strong(40, kDeepGold, Label::Align::Left)));
  Text(record, "Label_RecordCaption", "Questions that day", kRecordCaptionOffset, 320, 40,
       Body(26, kInk, Label::Align::Right));
  calendar->txRecordTime = record->GetComponent<Label>();
  Hidden(record);
  Text(group, "Label_RecordHint", "Tap a stamped day to see its record.", kRecordHintAt, 600, 34,
       Body(22, kMutedInk));
}

}  // namespace

void BuildCalendar(SceneObject* screen, SceneObject* menu, const LobbyControllers& c) {
  SceneObject* open =
      FeatureButton(menu, "Bn_Open_Calendar", "Bn_Calendar", Tr{6, "Calendar"}, FeatureSlot::Calendar);

  SceneObject* panel = Node(screen, "Panel_Calendar");
  // The controller has to exist before the helpers run, as they write into its fields.
  auto* calendar = panel->AddComponent<CalendarController>();
  SceneObject* block = Hidden(Image(panel, "Calendar_Block", "Lobby_Dim", {}, kDim));
  SceneObject* group = Image(panel, "CalendarGroup", "Calendar_Plate", kParkedRight);
  // The highlight comes first, so that it is drawn behind the cells.
  calendar->_selectDayBg = Hidden(Image(group, "SelectDayBg", "Calendar_SelectDay", {}));
  Text(group, "Label_CalendarTitle", "Study calendar", kTitleAt, 440, 64, Title(44));
  BuildNavigation(group, calendar);
  BuildStreak(group, calendar);
  BuildWeekdays(group);
  SceneObject* grid = Node(group, "CalendarGrid");
  calendar->_item = BuildFirstCell(grid);
  BuildSummary(group, calendar);

  SceneObject* close = ButtonImage(group, "Bn_CloseCalender", "Bn_Close", kCloseAt);
  // One handler hides the calendar, the other returns the back key to its main state; with the
  // first alone, the two would disagree about what is open.
  Clicks(close).OnClick(calendar, &Calendar::HideCalender);
  Clicks(close).OnClick(c.backKey, &BackKeyMgr::GameStateChangeMain);
  // The back key presses this button by name, so the key runs the same two handlers as a tap. The
  // string must equal the name given to ButtonImage above, spelling included.
  c.backKey->DeclarePanel(LobbyState::DailyRecord, "Bn_CloseCalender", BackKeyMgr::Closing::Invoke);

  Clicks(open).OnClick(calendar, &Calendar::ShowCalender);
  Clicks(open).OnClick(c.backKey, &BackKeyMgr::GameStateChangeDailyRecord);

  calendar->_calendarPanel = panel;
  calendar->calendarGroup = group;
  calendar->uiBlock = block;
  // Runs once the labels it names exist. The opener's and the streak's captions are not listed
  // because they were built with a Tr, which already carries its text number.
  TranslateNamed(screen, {{"Label_CalendarTitle", 180},
                          {"Label_YearCaption", 168},
                          {"Label_MonthCaption", 169},
                          {"Label_Weekday_Sun", 170},
                          {"Label_Weekday_Mon", 171},
                          {"Label_Weekday_Tue", 172},
                          {"Label_Weekday_Wed", 173},
                          {"Label_Weekday_Thu", 174},
                          {"Label_Weekday_Fri", 175},
                          {"Label_Weekday_Sat", 176},
                          {"Label_ClearCountCaption", 177},
                          {"Label_RecordCaption", 178},
                          {"Label_RecordHint", 179}});
}

}  // namespace qm::lobbyscene
