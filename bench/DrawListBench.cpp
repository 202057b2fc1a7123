// The drawing walk on a still screen of N objects (panels of 100 widgets each, every one with
// its rectangle and sprite, every fourth with a label and every tenth a button), as the window
// makes it each frame before it decides whether anything changed.
//
// BM_DrawnIdleFrame is a whole frame of such a screen whose widgets also carry an idle
// behaviour: the engine's frame and the walk. Its baseline makes the same virtual calls (the
// behaviours' Update and FixedUpdate) and nothing else; the goal at 100,000 objects is at most
// 3 times the baseline.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"

namespace {

using namespace eng;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPerPanel = 100;

class IdleBehaviour : public Behaviour {
 public:
  void Update() override {}
  void FixedUpdate() override {}
};

// count widgets in panels of kPerPanel, laid out on screen in a grid.
void BuildScreen(SceneTree& tree, int count, bool withBehaviours) {
  tree.BeginBuild();
  SceneObject* panel = nullptr;
  for (int i = 0; i < count; ++i) {
    if (i % kPerPanel == 0) {
      panel = tree.Create("Panel_" + std::to_string(i / kPerPanel));
      panel->AddComponent<LayoutRect>(720.0f, 1280.0f);
    }
    SceneObject* w = panel->CreateChild("Widget_" + std::to_string(i));
    const int slot = i % kPerPanel;
    w->SetLocalPosition({-315.0f + 70.0f * (slot % 10), -585.0f + 130.0f * (slot / 10.0f)});
    w->AddComponent<LayoutRect>(60.0f, 60.0f);
    w->AddComponent<Sprite>("Icon", Color{0.9f, 0.8f, 0.7f, 1});
    if (i % 4 == 0) w->AddComponent<Label>(std::to_string(i), 20);
    if (i % 10 == 0) w->AddComponent<Button>();
    if (withBehaviours) w->AddComponent<IdleBehaviour>();
  }
  tree.EndBuild();
}

void BM_DrawListWalk(benchmark::State& state) {
  Engine engine{EngineSetup{}};
  const int count = static_cast<int>(state.range(0));
  BuildScreen(engine.Tree(), count, false);
  engine.Frame(kFrame);
  DrawList list;
  for (auto _ : state) {
    list.Build(engine.Tree());
    benchmark::DoNotOptimize(list.Commands().data());
  }
  state.counters["objects"] = count;
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_DrawListWalk)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_DrawnIdleFrame(benchmark::State& state) {
  Engine engine{EngineSetup{}};
  const int count = static_cast<int>(state.range(0));
  BuildScreen(engine.Tree(), count, true);
  engine.Frame(kFrame);
  DrawList list;
  for (auto _ : state) {
    engine.Frame(kFrame);
    list.Build(engine.Tree());
    benchmark::DoNotOptimize(list.Commands().data());
  }
  state.counters["objects"] = count;
}
BENCHMARK(BM_DrawnIdleFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
