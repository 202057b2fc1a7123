#include "game/scenes/GameScenes.h"

#include "game/scenes/MainScene.h"

namespace qm {

void RegisterGameScenes(eng::SceneManager& scenes) {
  // Each scene's builder is added here as the scene is written.
  scenes.Register(kMainSceneName, BuildMainScene);
}

}  // namespace qm
