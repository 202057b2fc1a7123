#include "game/scenes/GameScenes.h"

#include "game/scenes/BootScene.h"
#include "game/scenes/GameDataSaveScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/PrincessEventScene.h"
#include "game/scenes/StoryScene.h"

namespace qm {

void RegisterGameScenes(eng::SceneManager& scenes) {
  // Each scene's builder is added here as the scene is written.
  scenes.Register(kBootSceneName, BuildBootScene);
  scenes.Register(kStorySceneName, BuildStoryScene);
  scenes.Register(kMainSceneName, BuildMainScene);
  scenes.Register(kIntroSceneName, BuildLobbyScene);
  scenes.Register(kPrincessEventSceneName, BuildPrincessEventScene);
  scenes.Register(kGameDataSaveSceneName, BuildGameDataSaveScene);
}

}  // namespace qm
