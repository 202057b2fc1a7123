#pragma once
// The stage map's part of the lobby: the four stage-group pages with their button templates
// and lock covers, the infinite-dungeon page, and the stage information popup. The pages
// wait off screen on the right and glide in when their opener is clicked.
#include <array>

#include "game/scenes/LobbyKit.h"

namespace eng {
class SceneObject;
}

namespace qm::lobbyscene {

// The lobby state of stage page `group` (0..3 for A..D, 4 for the infinite dungeons).
LobbyState PageState(int group);
// "Panel_StageInfo", parked on the left, with its controller `PopupInfo_Stage`.
eng::SceneObject* BuildStagePopup(eng::SceneObject* screen, const LobbyControllers& c);
// "Panel_DungeonA" .. "Panel_DungeonE"; wires the stage map's pages, templates and
// infinite-dungeon buttons. Returns the five panels, A to E.
std::array<eng::SceneObject*, 5> BuildStagePages(eng::SceneObject* screen,
                                                 const LobbyControllers& c,
                                                 eng::SceneObject* popup);

}  // namespace qm::lobbyscene
