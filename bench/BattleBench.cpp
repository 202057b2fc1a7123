// One whole won stage of the battle scene "Main", played headlessly with the null back ends at
// the battle's 30 frames per second: stage 0 with hero 0, every question answered right as
// soon as it shows, from the scene's first frame to the third star of the result screen
// (about 21 s of game time). Reported as game seconds per CPU second; goal: at least 5000
// (a 25 s stage of ~750 frames in under 5 ms). Building the scene is not measured.
#include <benchmark/benchmark.h>

#include <optional>

#include "bench/BattleSetup.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/PrefStore.h"
#include "engine/ui/Button.h"
#include "game/battle/SystemMgr.h"
#include "game/scenes/MainScene.h"
#include "game/util/ObjectLink.h"

namespace {

using bench::kBattleFrame;

// Plays the open battle to its third star; returns the game seconds it took, or nothing when
// the battle does not get there (it refuses to start without the word list).
std::optional<double> PlayToThirdStar(eng::Engine& engine) {
  constexpr double kLimit = 60;
  const double start = eng::Time::GameTime();
  engine.Frame(kBattleFrame);  // the scene's first frame: the controller starts
  qm::SystemMgr& battle = *qm::SystemMgr::_systemMgr;
  eng::SceneObject* answer = engine.Tree().Find("Bn_Ex0");
  const eng::ObjRef lastStar = battle.Object()->GetComponent<qm::ObjectLink>()->_object.at(2);
  while (!lastStar->ActiveSelf()) {
    if (eng::Time::GameTime() - start > kLimit) return std::nullopt;
    if (battle._isWait) {
      eng::Button::DeliverPress(answer);
      eng::Button::DeliverClick(answer);
    }
    engine.Frame(kBattleFrame);
  }
  return eng::Time::GameTime() - start;
}

void BM_WonStage(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  eng::Engine engine{bench::WithAssets()};
  engine.GetScenes().Register(qm::kMainSceneName, qm::BuildMainScene);
  bench::StoreStageZero(engine.GetStore());
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // As a retry does: the long-lived objects stay, the scene is built again.
    engine.GetScenes().Load(qm::kMainSceneName);
    engine.GetScenes().ApplyPending(engine.Tree());
    state.ResumeTiming();
    const std::optional<double> played = PlayToThirdStar(engine);
    if (!played) {
      state.SkipWithError("the battle never reached its result (is the word list built?)");
      break;
    }
    gameSeconds += *played;
  }
  state.counters["game_s_per_cpu_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_s_per_stage"] =
      benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_WonStage)->Unit(benchmark::kMillisecond);

}  // namespace
