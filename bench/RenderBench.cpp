// Drawing the battle scene "Main" (stage 0, a question on screen):
//   - the engine's own share of a battle frame: the frame itself (behaviours, timers, gauges,
//     tweens) and the walk that builds the draw list, with nothing drawn (goal: at most
//     0.3 ms);
//   - a whole battle frame drawn offscreen at 720 x 1280 with SDL's software renderer, text
//     textures and sprites already made (goal: median at most 3 ms);
//   - the same frame drawn as the window draws it, at window sizes in pixels from the default
//     540 x 960 to a dense 1440 x 2560 and a landscape screen (goal: median at most 4 ms at
//     1080 x 1920, a quarter of a 60 Hz frame);
//   - a cold start to the first drawn battle frame: the engine, the software renderer, the
//     fonts found and opened, the word list read, the scene built and drawn once (goal: at
//     most 100 ms);
//   - the peak memory of the game playing a battle in a window (goal: at most 80 MB); it
//     needs a display (run the benchmarks under xvfb-run) and is skipped without one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BattleSetup.h"
#include "engine/backend/Backends.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/services/PrefStore.h"
#include "game/battle/SystemMgr.h"
#include "game/scenes/MainScene.h"

namespace {

using namespace eng;

constexpr double kFrame = bench::kBattleFrame;

EngineSetup Setup(std::unique_ptr<RenderBackend> renderer) {
  return bench::WithAssets(std::move(renderer));
}

// Opens the battle on stage 0 and runs frames until its first question is on screen.
bool OpenBattleAtFirstQuestion(Engine& engine) {
  engine.GetScenes().Register(qm::kMainSceneName, qm::BuildMainScene);
  bench::StoreStageZero(engine.GetStore());
  engine.GetStore().SetInt("Romanization", 1);
  engine.GetScenes().Load(qm::kMainSceneName);
  engine.GetScenes().ApplyPending(engine.Tree());
  for (int i = 0; i < 300; ++i) {
    engine.Frame(kFrame);
    if (qm::SystemMgr::_systemMgr && qm::SystemMgr::_systemMgr->_isWait) return true;
  }
  return false;
}

void BM_EngineShareOfBattleFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  Engine engine{Setup(nullptr)};
  if (!OpenBattleAtFirstQuestion(engine)) {
    state.SkipWithError("the battle never asked a question (is the word list built?)");
    return;
  }
  DrawList list;
  for (auto _ : state) {
    engine.Frame(kFrame);
    list.Build(engine.Tree(), &engine.GetAds());
    benchmark::DoNotOptimize(list.Commands().data());
  }
  state.counters["objects"] = static_cast<double>(engine.Tree().ObjectCount());
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_EngineShareOfBattleFrame)->Unit(benchmark::kMicrosecond);

void BM_OffscreenBattleFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  Engine engine{Setup(MakeOffscreenRenderer(true))};
  if (!OpenBattleAtFirstQuestion(engine)) {
    state.SkipWithError("the battle never asked a question (is the word list built?)");
    return;
  }
  for (auto _ : state) engine.Frame(kFrame);
}
BENCHMARK(BM_OffscreenBattleFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The window's drawing without the window: the same canvas on an image of a window's size in
// pixels, the UI space letter-boxed in it.
void BM_WindowSizeBattleFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  Engine engine{Setup(MakeOffscreenRenderer(true, width, height))};
  if (!OpenBattleAtFirstQuestion(engine)) {
    state.SkipWithError("the battle never asked a question (is the word list built?)");
    return;
  }
  for (auto _ : state) engine.Frame(kFrame);
}
BENCHMARK(BM_WindowSizeBattleFrame)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Args({1440, 2560})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ColdStartToFirstBattleFrame(benchmark::State& state) {
  Log::SetQuiet(true);
  for (auto _ : state) {
    Engine engine{Setup(MakeOffscreenRenderer(true))};
    engine.GetScenes().Register(qm::kMainSceneName, qm::BuildMainScene);
    engine.GetStore().SetInt("MaxWordNum", 4);
    engine.GetScenes().Load(qm::kMainSceneName);
    engine.GetScenes().ApplyPending(engine.Tree());
    engine.Frame(kFrame);
  }
}
BENCHMARK(BM_ColdStartToFirstBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The game itself in a window: a first start that plays the story's opening, then the battle
// of stage 0 for a while; its peak resident memory as the kernel counts it.
void BM_WindowPeakMemory(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run to measure the window");
    return;
  }
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qm-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "battle.txt";
  std::ofstream(script) << "set pref SelectStageNum int 0\nset pref MinWordNum int 0\n"
                           "set pref MaxWordNum int 4\nset pref Hero_0 int 1\n"
                           "set pref Stage_0 int 0\nwait 3\nclick Bn_Ex0\nwait 4\n"
                           "click Bn_Ex1\nwait 4\n";
  long peakKb = 0;
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      const std::string data = (dir / "data").string();
      execl(QM_QUILLMOOR_EXE, QM_QUILLMOOR_EXE, "--data-dir", data.c_str(), "--scene", "Main",
            "--script", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game did not play its script in a window");
      break;
    }
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  fs::remove_all(dir);
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_WindowPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
