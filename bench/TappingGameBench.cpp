// One 60-second monster-tapping game in the real lobby "Intro", played headlessly with the
// null back ends at 60 frames per second by a player who turns the hero toward the nearest
// walking monster before every frame: about 3600 frames with monsters walking, slain and
// removed on screen throughout (the quick spawns begin at the 20th slain monster). Reported
// as CPU time per game; goal: at most 2 ms. Building the lobby and opening the game are not
// measured.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BattleSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/minigames/MiniGame.h"
#include "game/scenes/LobbyScene.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kGameFrames = 60 * 60;

// Opens the tapping game from the menu and starts it; the game's controller, or null.
qm::MiniGame* StartGame(eng::Engine& engine) {
  engine.GetScenes().Load(qm::kIntroSceneName);
  engine.GetScenes().ApplyPending(engine.Tree());
  for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
  for (const char* control : {"Bn_Open_MiniGame", "Bn_MiniGame0", "Bn_StartMiniGame0"}) {
    eng::SceneObject* button = engine.Tree().Find(control);
    if (!button) return nullptr;
    eng::Button::DeliverClick(button);
  }
  eng::SceneObject* panel = engine.Tree().Find("Panel_MiniGame0");
  return panel ? panel->GetComponent<qm::MiniGame>() : nullptr;
}

// Turns the hero toward the walking monster nearest to it, if any.
void FaceNearest(qm::MiniGame& game, const eng::SceneObject& arena) {
  float nearest = 0;
  for (size_t i = 0; i < arena.ChildCount(); ++i) {
    const eng::SceneObject* child = arena.Child(i);
    if (!child->ActiveSelf() || !child->CompareTag(qm::MiniGame::kMonsterTag)) continue;
    const eng::Vec3 at = child->LocalPosition();
    if (at.y != qm::MiniGame::kSpawnLeft.y) continue;  // slain, moved out of view
    if (nearest == 0 || std::abs(at.x) < std::abs(nearest)) nearest = at.x;
  }
  if (nearest != 0) game.HeroTurn(nearest < 0 ? qm::MiniGame::kFaceLeft : qm::MiniGame::kFaceRight);
}

void BM_TappingGame(benchmark::State& state) {
  eng::Log::SetQuiet(true);
  eng::Engine engine{bench::WithAssets()};
  engine.GetScenes().Register(qm::kIntroSceneName, qm::BuildLobbyScene);
  long long slain = 0;
  for (auto _ : state) {
    state.PauseTiming();
    qm::MiniGame* game = StartGame(engine);
    const eng::SceneObject* arena = engine.Tree().Find("Arena_MiniGame0");
    if (!game || !arena) {
      state.SkipWithError("the lobby has no tapping game to start");
      break;
    }
    state.ResumeTiming();
    for (int frame = 0; frame < kGameFrames; ++frame) {
      FaceNearest(*game, *arena);
      engine.Frame(kFrame);
    }
    state.PauseTiming();
    if (!game->_onGame) {
      state.SkipWithError("the hero fell before the minute was over");
      break;
    }
    slain += game->_monDeathCount;
    state.ResumeTiming();
  }
  state.counters["slain_per_game"] =
      benchmark::Counter(static_cast<double>(slain), benchmark::Counter::kAvgIterations);
  eng::Log::SetQuiet(false);
}
BENCHMARK(BM_TappingGame)->Unit(benchmark::kMillisecond);

}  // namespace
