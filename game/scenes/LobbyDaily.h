#pragma once
// The lobby's daily habits: the daily goals' opener and "Panel_Achieve" with the five goal
// buttons and their controller "DailyAchieveMgr", and the daily gift's icon "Bn_DailyGold"
// with its controller "DailyGoldMgr".
#include "game/scenes/LobbyKit.h"

namespace eng {
class SceneObject;
}

namespace qm::lobbyscene {

void BuildDailyHabits(eng::SceneObject* screen, eng::SceneObject* menu, const LobbyControllers& c);

}  // namespace qm::lobbyscene
