#pragma once
// The lobby's mini-games: the menu "Panel_MiniGame" with its opener, the monster-tapping game
// "Panel_MiniGame0" and the card-matching game "Panel_MiniGame1", each a panel with its
// back-key state, opened over the menu.
#include "game/scenes/LobbyKit.h"

namespace eng {
class SceneObject;
}

namespace qm::lobbyscene {

// The opener goes on `menu`, the lobby's row of feature buttons; the panels on `screen`.
void BuildMiniGames(eng::SceneObject* screen, eng::SceneObject* menu, const LobbyControllers& c);

}  // namespace qm::lobbyscene
