#pragma once
// The game's scenes, registered by name with the engine's scene manager.
#include "engine/core/SceneManager.h"

namespace qm {

// The scene a normal start begins in.
inline constexpr const char* kBootSceneName = "Boot";

// Registers every scene the game has.
void RegisterGameScenes(eng::SceneManager& scenes);

}  // namespace qm
