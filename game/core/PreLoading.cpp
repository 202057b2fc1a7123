#include "game/core/PreLoading.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

using namespace eng;

namespace qm {

void PreLoading::Start() { StartCoroutine(LoadScene()); }

Task PreLoading::LoadScene() {
  co_await Wait(_delayTime);
  async = Scenes::Load(_sceneName);
  if (!async) co_return;  // not a scene of the game; the scene manager has logged it
  co_await WaitUntil([load = async] { return load->isDone; });
  Log::Info("Scene loaded: {}", _sceneName);
}

}  // namespace qm
