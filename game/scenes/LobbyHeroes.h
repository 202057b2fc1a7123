#pragma once
// The hero roster of the lobby: the page of the nine hero buttons with its controller
// "HeroListMgr", the buy popup, the new-hero popup, and on the lobby's hero display the
// roster's opener, the level-up control and the four level-up effects.
#include "game/scenes/LobbyKit.h"

namespace eng {
class SceneObject;
}

namespace qm::lobbyscene {

// What the lobby's hero display gives the roster: the plate, the hero model's slot on it, the
// opener laid over the hero and the level-up control by the next level's price.
struct HeroDisplay {
  eng::SceneObject* plate;
  eng::SceneObject* slot;
  eng::SceneObject* openRoster;
  eng::SceneObject* levelUp;
};

// "Panel_HeroList" with "HeroListMgr", "PopupHeroBuy" and "PopupNewHeroGet"; wires the hero
// display's opener and level-up control.
void BuildHeroRoster(eng::SceneObject* screen, const LobbyControllers& c,
                     const HeroDisplay& display);

}  // namespace qm::lobbyscene
