#pragma once
// The princess's letters in the lobby: the letter icon "Bn_PrincessPost" at the letters' slot
// (shown while a letter or the event waits), the letter panel "Panel_PrincessMessage" with
// its close control "Bn_Close_PrincessMessage", and the controller "PrincessPost". The panel
// is the back key's popup "PrincessMessage".
#include "game/scenes/LobbyKit.h"

namespace eng {
class SceneObject;
}

namespace qm::lobbyscene {

void BuildLetters(eng::SceneObject* screen, eng::SceneObject* menu, const LobbyControllers& c);

}  // namespace qm::lobbyscene
