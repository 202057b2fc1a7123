#pragma once
// The lobby's game service: its opener at FeatureSlot::GameService, the panel of its
// controls, and the sign-in, leaderboard, achievement, saved-game and cloud-restore popups,
// wired to the controller `GpgsMgr`.
#include "game/scenes/LobbyKit.h"

namespace eng {
class SceneObject;
class SceneTree;
}  // namespace eng

namespace qm::lobbyscene {

void BuildGameService(eng::SceneTree& tree, eng::SceneObject* screen, eng::SceneObject* menu,
                      const LobbyControllers& c);

}  // namespace qm::lobbyscene
