#include "game/core/PreLoading.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

using namespace eng;

namespace qm {

Task PreLoading::Act() {
  async = Scenes::Load(_sceneName);
  if (!async) co_return;  // not a scene of the game; the scene manager has logged it
  // A named awaiter: GCC 12 may destroy a capturing lambda written inside the co_await
  // expression twice.
  WaitUntil loaded([load = async] { return load->isDone; });
  co_await loaded;
  Log::Info("Scene loaded: {}", _sceneName);
}

}  // namespace qm
