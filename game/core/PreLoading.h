#pragma once
// A scene loader. Its object sits in the scene with this component disabled; enabling the
// component changes the scene: after `_delayTime` seconds of game time it starts loading
// `_sceneName`, waits until the load has finished and logs the scene name.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

namespace eng {
struct LoadOperation;
}

namespace qm {

class PreLoading : public eng::Behaviour {
 public:
  std::string _sceneName;
  float _delayTime = 0.f;
  std::shared_ptr<eng::LoadOperation> async;  // the running scene load

  void Start() override;

 private:
  eng::Task LoadScene();
};

}  // namespace qm
