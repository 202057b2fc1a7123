#pragma once
// What the battle benchmarks share: an engine that finds the game's assets, and a store
// holding what the lobby leaves for stage 0 with the first hero.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/services/PrefStore.h"

namespace bench {

// The battle's frame length: it asks for 30 frames per second.
inline constexpr double kBattleFrame = 1.0 / 30;

inline eng::EngineSetup WithAssets(std::unique_ptr<eng::RenderBackend> renderer = nullptr) {
  eng::EngineSetup setup;
  setup.resources.Add(QM_BUILD_ASSETS);
  setup.resources.Add(QM_SOURCE_ASSETS);
  setup.renderer = std::move(renderer);
  return setup;
}

inline void StoreStageZero(eng::PrefStore& store) {
  store.SetInt("SelectStageNum", 0);
  store.SetInt("MinWordNum", 0);
  store.SetInt("MaxWordNum", 4);
  store.SetInt("SelectHero", 0);
  store.SetInt("Hero_0", 1);
  store.SetInt("Stage_0", 0);
}

}  // namespace bench
