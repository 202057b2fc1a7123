#pragma once
// The lobby's mailbox: its opener "Bn_Open_Post" (with the waiting-mail badge) at the
// mailbox's slot, the page "Panel_Post" with the scrolling list of entries, the entry
// template, and the controller "PostMgr", which the post-file downloader hands the file to.
#include "game/scenes/LobbyKit.h"

namespace eng {
class SceneObject;
}

namespace qm::lobbyscene {

void BuildPost(eng::SceneObject* screen, eng::SceneObject* menu, const LobbyControllers& c);

}  // namespace qm::lobbyscene
