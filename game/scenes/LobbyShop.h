#pragma once
// The lobby shop: its opener at the shop's slot, "Panel_Shop" with the five offers, and the
// controllers "ShopMgr" and "AdsGetGold" (the second ad network's manager of this scene).
#include "game/scenes/LobbyKit.h"

namespace eng {
class SceneObject;
}

namespace qm::lobbyscene {

void BuildShop(eng::SceneObject* screen, eng::SceneObject* menu, const LobbyControllers& c);

}  // namespace qm::lobbyscene
