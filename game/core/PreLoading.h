#pragma once
// A scene loader. Its object sits in the scene with this component disabled; enabling the
// component changes the scene: after `_delayTime` seconds of game time it starts loading
// `_sceneName`, waits until the load has finished and logs the scene name.
#include <memory>
#include <string>

#include "game/util/DelayedAction.h"

namespace eng {
struct LoadOperation;
}

namespace qm {

class PreLoading : public DelayedAction {
 public:
  PreLoading() : DelayedAction(Begin::WhenFirstRun) {}

  std::string _sceneName;
  std::shared_ptr<eng::LoadOperation> async;  // the running scene load

 protected:
  eng::Task Act() override;  // loads the scene
};

}  // namespace qm
