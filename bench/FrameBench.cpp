// One idle frame at 60 frames per second of a scene of N objects, each with a behaviour whose
// Update and FixedUpdate do nothing: the engine's own cost per frame (goal: at most 50 us at
// 1,000 objects). Five frames in six also run a fixed step of 0.02 s.
//
// The baseline makes the same virtual calls without the engine: N behaviours held in a plain
// list, each frame one Update each and, when the frame's fixed step falls due, one FixedUpdate
// each. The idle frame at 100,000 objects aims at no more than 3 times the baseline.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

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
  engine.Frame(kFrame);  // runs every Start once, outside the measurement
  for (auto _ : state) engine.Frame(kFrame);
  state.counters["objects"] = count;
}
BENCHMARK(BM_IdleFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The calls of BM_IdleFrame, made straight through a list: what the frame costs at the least.
void BM_IdleFrameVirtualCallBaseline(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<eng::Behaviour>> owned;
  std::vector<eng::Behaviour*> list;
  for (int i = 0; i < count; ++i) {
    owned.push_back(std::make_unique<IdleBehaviour>());
    list.push_back(owned.back().get());
  }
  double accumulator = 0;
  for (auto _ : state) {
    accumulator += kFrame;
    while (accumulator + 1e-9 >= eng::TimeState::kFixedStep) {
      accumulator -= eng::TimeState::kFixedStep;
      for (eng::Behaviour* b : list) b->FixedUpdate();
    }
    for (eng::Behaviour* b : list) b->Update();
    benchmark::ClobberMemory();
  }
  state.counters["objects"] = count;
}
BENCHMARK(BM_IdleFrameVirtualCallBaseline)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
