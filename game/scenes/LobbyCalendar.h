#pragma once
// The lobby's study calendar: its opener "Bn_Open_Calendar" at the calendar's slot, the panel
// "Panel_Calendar" (a backdrop that blocks the lobby, and the calendar itself, which glides
// in) with the year and month controls, the day cells "Item1" .. "Item42", the count, the
// trophy and the selected day's record, and the controller "CalendarController". The panel
// is the back key's state DailyRecord, closed by invoking "Bn_CloseCalender".
#include "game/scenes/LobbyKit.h"

namespace eng {
class SceneObject;
}

namespace qm::lobbyscene {

void BuildCalendar(eng::SceneObject* screen, eng::SceneObject* menu, const LobbyControllers& c);

}  // namespace qm::lobbyscene
