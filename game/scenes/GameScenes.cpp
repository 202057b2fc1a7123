#include "game/scenes/GameScenes.h"

#include "engine/core/SceneTree.h"
#include "game/core/PlayTimeCounter.h"

#include "game/scenes/BootScene.h"
#include "game/scenes/GameDataSaveScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/PrincessEventScene.h"
#include "game/scenes/StoryScene.h"

namespace qm {

namespace {

// The scenes of play count the time spent in them (the cloud save's play time); the boot
// and the web backup are not play. Each scene change writes what was counted before it.
eng::SceneManager::Builder Counted(void (*build)(eng::SceneTree&), bool ofPlay = true) {
  return [build, ofPlay](eng::SceneTree& tree) {
    build(tree);
    PlayTimeCounter::SceneBuilt(tree, ofPlay);
  };
}

}  // namespace

void RegisterGameScenes(eng::SceneManager& scenes) {
  // Each scene's builder is added here as the scene is written.
  scenes.Register(kBootSceneName, Counted(BuildBootScene, false));
  scenes.Register(kStorySceneName, Counted(BuildStoryScene));
  scenes.Register(kMainSceneName, Counted(BuildMainScene));
  scenes.Register(kIntroSceneName, Counted(BuildLobbyScene));
  scenes.Register(kPrincessEventSceneName, Counted(BuildPrincessEventScene));
  scenes.Register(kGameDataSaveSceneName, Counted(BuildGameDataSaveScene, false));
}

}  // namespace qm
