/*
 * Turns the controller's named messages into label colours and the canPlay flag, and passes a
 * click on to the registered calendar, which decides whether the day becomes selected. The cell
 * keeps no day number of its own.
 */
#include "game/events/CalendarDateItem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/events/CalendarController.h"
#include "game/events/TextNumber.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

CalendarDateItem::CalendarDateItem() {
  Handle("ResetItem", &CalendarDateItem::ResetItem);
  Handle("DefaultColor", &CalendarDateItem::DefaultColor);
  Handle("SelectColor", &CalendarDateItem::SelectColor);
  Handle("DisableColor", &CalendarDateItem::DisableColor);
}

void CalendarDateItem::ResetItem() {
  canPlay = true;
  SetColor(kDefaultColor);
  SetActive(_stamp, false);
}

// Changes the look only: unlike ResetItem it leaves canPlay and the stamp alone, so it can
// deselect a cell without losing its state.
void CalendarDateItem::DefaultColor() {
  SetColor(kDefaultColor);
}

void CalendarDateItem::SelectColor() {
  SetColor(kSelectColor);
}

void CalendarDateItem::DisableColor() {
  canPlay = false;
  SetColor(kDisableColor);
}

void CalendarDateItem::SetColor(Color color) {
  Label* label = _dayText.Get();
  if (!label) return;
  label->_color = color;
  // A selected day's white number keeps a dark edge, so that it reads on the paper too where
  // the highlight stands at another day.
  const bool selected = color == kSelectColor;
  label->_effect = selected ? Label::Effect::Outline : Label::Effect::None;
  label->_effectColor = kSelectEdge;
}

void CalendarDateItem::OnDateItemClick() {
  // Null before a calendar's Awake and after its OnDestroy; the click is then only logged.
  if (CalendarController* calendar = CalendarController::instance) {
    calendar->OnDateItemClick(this);
  } else {
    Log::Info("Calendar: no calendar to select day {} in", Day());
  }
}

int CalendarDateItem::Day() const {
  const Label* label = _dayText.Get();
  // Read from the label on each call, so a cell's text must be set before it is searched for by
  // day.
  return label ? ParseWholeNumber(label->Text()).value_or(0) : 0;
}

}  // namespace qm
