#pragma once
// One day cell of the study calendar: its day number, the stamp of a day with a study record,
// and its button, which selects the day when `canPlay` allows it. The controller sets the
// cell's look by the named messages "ResetItem", "DefaultColor", "SelectColor" and
// "DisableColor".
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

namespace qm {

class CalendarDateItem : public eng::Behaviour {
 public:
  static constexpr eng::Color kDefaultColor{0, 0, 0, 1};
  static constexpr eng::Color kSelectColor{1, 1, 1, 1};
  static constexpr eng::Color kDisableColor{0.5f, 0.5f, 0.5f, 1};
  static constexpr eng::Color kSelectEdge = eng::Color::Hex(0x1c3f78);

  CalendarDateItem();

  eng::CompRef<eng::Label> _dayText;
  eng::ObjRef _stamp;
  eng::ObjRef _streakMark;  // shown on the days of the current run of study days
  eng::CompRef<eng::Button> _button;
  bool canPlay = false;  // the cell may be selected

  // Selectable, black, no stamp.
  void ResetItem();
  void DefaultColor();
  void SelectColor();
  // Grey and not selectable.
  void DisableColor();
  // The cell's button: asks the calendar to select this day.
  void OnDateItemClick();

  // The number in the day text; 0 for a blank cell.
  int Day() const;

 private:
  void SetColor(eng::Color color);
};

}  // namespace qm
