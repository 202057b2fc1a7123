#include "game/scenes/GameScenes.h"

namespace qm {

void RegisterGameScenes(eng::SceneManager& scenes) {
  // Each scene's builder is added here as the scene is written.
  (void)scenes;
}

}  // namespace qm
