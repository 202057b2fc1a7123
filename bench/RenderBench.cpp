// Drawing a battle-sized scene (about 300 objects: a full-screen backdrop, fighters with
// gauges, the question board and four answer buttons on screen, hidden effects and panels
// parked off screen):
//   - the engine's own share of a frame: the frame itself (behaviours, layout, tweens) and
//     the walk that builds the draw list, with nothing drawn (goal: at most 0.3 ms);
//   - a whole frame drawn offscreen at 720 x 1280 with SDL's software renderer, text
//     textures and sprites already made (goal: median at most 3 ms);
//   - a cold start to the first drawn frame: the engine, the software renderer, the fonts
//     found and opened, 20 texts rendered, one frame (goal: at most 100 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/backend/Backends.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"

namespace {

using namespace eng;

constexpr double kFrame = 1.0 / 60;

SceneObject* Widget(SceneTree& tree, SceneObject* parent, const std::string& name, Vec3 at, float w,
                    float h) {
  SceneObject* o = tree.Create(name, parent);
  o->SetLocalPosition(at);
  o->AddComponent<LayoutRect>(w, h);
  return o;
}

SceneObject* SpriteAt(SceneTree& tree, SceneObject* parent, const std::string& name, Vec3 at,
                      float w, float h, const std::string& image, unsigned rgb) {
  SceneObject* o = Widget(tree, parent, name, at, w, h);
  o->AddComponent<Sprite>(image, Color::Hex(rgb));
  return o;
}

SceneObject* LabelAt(SceneTree& tree, SceneObject* parent, const std::string& name, Vec3 at,
                     const std::string& text, int size) {
  SceneObject* o = Widget(tree, parent, name, at, 600, size * 1.4f);
  o->AddComponent<Label>(text, size);
  return o;
}

void Gauge(SceneTree& tree, SceneObject* parent, const std::string& name, Vec3 at, float fill) {
  SceneObject* frame = SpriteAt(tree, parent, name, at, 400, 40, "Gauge_Frame", 0xffffff);
  SpriteAt(tree, frame, name + "_Fill", {}, 400, 40, "Gauge_Fill", 0x55dd66)
      ->GetComponent<Sprite>()
      ->_fillAmount = fill;
}

// Objects that exist but are not drawn: hidden effects, or panels parked off screen.
void Parked(SceneTree& tree, SceneObject* parent, const std::string& name, int count, bool hidden) {
  SceneObject* group = tree.Create(name, parent);
  group->SetLocalPosition({hidden ? 0.f : 1500.f, 0});
  for (int i = 0; i < count; ++i) {
    SceneObject* o = SpriteAt(tree, group, name + "_" + std::to_string(i), {0, i * 10.f}, 120, 120,
                              "Button_Rounded", 0xffffff);
    o->AddComponent<Label>("x" + std::to_string(i), 28);
    o->SetActive(!hidden);
  }
}

void BuildBattle(SceneTree& tree) {
  tree.BeginBuild();
  SceneObject* root = tree.Create("UI Root");
  SpriteAt(tree, root, "Background", {}, 720, 1280, "Ad_Backdrop", 0x4a5a7a);
  SceneObject* top = SpriteAt(tree, root, "TopBar", {0, 580}, 720, 120, "", 0x202634);
  LabelAt(tree, top, "Label_MyGold", {-200, 0}, "12,345", 36);
  LabelAt(tree, top, "Label_MyRuby", {0, 0}, "[ff5577]87[-]", 36);
  LabelAt(tree, top, "Label_Stage", {220, 0}, "Stage 12", 36);
  for (int i = 0; i < 3; ++i) {
    SpriteAt(tree, top, "Star_" + std::to_string(i), {150.f + i * 50, -40}, 40, 40, "", 0xffd84a);
  }
  SceneObject* monster = SpriteAt(tree, root, "Monster", {150, 250}, 300, 300, "", 0xa05050);
  monster->AddComponent<Animator>()->AddState({"Idle", Animator::Motion::Idle, 1.5f, {}, true});
  monster->GetComponent<Animator>()->_defaultState = "Idle";
  Gauge(tree, root, "Gauge_MonsterHp", {150, 430}, 0.7f);
  SpriteAt(tree, root, "Hero", {-180, 200}, 240, 240, "", 0x5070a0);
  Gauge(tree, root, "Gauge_HeroHp", {-180, 60}, 0.9f);
  SceneObject* board =
      SpriteAt(tree, root, "Panel_Question", {0, -120}, 600, 800, "Panel_Rounded", 0x2e3850);
  LabelAt(tree, board, "Label_QuestWordKr", {0, 300}, "김치 [kimch'i]", 56);
  LabelAt(tree, board, "Label_QuestWordRoman", {0, 230}, "kimch'i, sŏul, ŭmsik", 30);
  Gauge(tree, board, "Gauge_AnswerTimer", {0, 170}, 0.45f);
  const char* answers[] = {"kimchi", "rice", "soup", "water"};
  for (int i = 0; i < 4; ++i) {
    SceneObject* b = SpriteAt(tree, board, "Bn_Answer_" + std::to_string(i), {0, 60.f - i * 120},
                              300, 100, "Button_Rounded", 0x3a7bd5);
    b->AddComponent<Button>();
    LabelAt(tree, b, "Label_Answer_" + std::to_string(i), {}, answers[i], 36);
  }
  SceneObject* grid = tree.Create("Grid_Effects", root);
  grid->AddComponent<Grid>(130, 130, 5);
  Parked(tree, grid, "Effect", 100, true);
  Parked(tree, root, "Panel_Pause", 50, false);
  Parked(tree, root, "Panel_Result", 70, false);
  Parked(tree, root, "DamageText", 40, true);
  tree.EndBuild();
}

void Quiet() {
  Log::SetQuiet(true);
}

EngineSetup WithArt(std::unique_ptr<RenderBackend> renderer) {
  EngineSetup setup;
  setup.resources.Add(QM_BUILD_ASSETS);
  setup.resources.Add(QM_SOURCE_ASSETS);
  setup.renderer = std::move(renderer);
  return setup;
}

void BM_EngineShareOfFrame(benchmark::State& state) {
  Quiet();
  Engine engine{WithArt(nullptr)};
  BuildBattle(engine.Tree());
  engine.Frame(kFrame);
  DrawList list;
  for (auto _ : state) {
    engine.Frame(kFrame);
    list.Build(engine.Tree(), &engine.GetAds());
    benchmark::DoNotOptimize(list.Commands().data());
  }
  state.counters["objects"] = static_cast<double>(engine.Tree().ObjectCount());
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_EngineShareOfFrame)->Unit(benchmark::kMicrosecond);

void BM_OffscreenFrame(benchmark::State& state) {
  Quiet();
  Engine engine{WithArt(MakeOffscreenRenderer(true))};
  BuildBattle(engine.Tree());
  for (int i = 0; i < 3; ++i) engine.Frame(kFrame);  // textures made outside the measurement
  for (auto _ : state) engine.Frame(kFrame);
}
BENCHMARK(BM_OffscreenFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  Quiet();
  for (auto _ : state) {
    Engine engine{WithArt(MakeOffscreenRenderer(true))};
    SceneTree& tree = engine.Tree();
    tree.BeginBuild();
    for (int i = 0; i < 20; ++i) {
      LabelAt(tree, nullptr, "Label_" + std::to_string(i), {0, 600.f - i * 60},
              "Text " + std::to_string(i) + " 한국어 ŏ", 32);
    }
    tree.EndBuild();
    engine.Frame(kFrame);
  }
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
