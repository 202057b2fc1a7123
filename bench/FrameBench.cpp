// One idle frame at 60 frames per second of a scene of 1000 objects, each with a behaviour
// whose Update and FixedUpdate do nothing: the engine's own cost per frame (goal: at most
// 50 us). Five frames in six also run a fixed step of 0.02 s.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"

namespace {

class IdleBehaviour : public eng::Behaviour {
 public:
  void Update() override {}
  void FixedUpdate() override {}
};

void BM_IdleFrame(benchmark::State& state) {
  eng::Engine engine{eng::EngineSetup{}};
  eng::SceneTree& tree = engine.Tree();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    tree.Create("Idle_" + std::to_string(i))->AddComponent<IdleBehaviour>();
  }
  constexpr double kFrame = 1.0 / 60.0;
  engine.Frame(kFrame);  // runs every Start once, outside the measurement
  for (auto _ : state) engine.Frame(kFrame);
}
BENCHMARK(BM_IdleFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
