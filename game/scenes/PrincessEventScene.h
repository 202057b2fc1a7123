#pragma once
// The princess event scene "Princess_Event": the hero and the princess in her palace garden,
// a speech box for each with its next button ("Bn_DialogNext_0", "Bn_DialogNext_1"), the
// ending panel, the music, and the loader back to the lobby.
#include "game/events/PrincessPost.h"

namespace eng {
class SceneTree;
}

namespace qm {

inline constexpr const char* kPrincessEventSceneName = PrincessPost::kEventScene;

void BuildPrincessEventScene(eng::SceneTree& tree);

}  // namespace qm
