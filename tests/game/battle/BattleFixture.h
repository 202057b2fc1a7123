#pragma once
// The battle scene played headlessly: an engine with the real "Main" scene and a stand-in
// lobby, a store prepared as the lobby would leave it, the player's actions (answer right or
// wrong, let the time run out, click, the back key) and time, and a record of what the
// battle writes to the store.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "engine/services/PrefStore.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/SpringPosition.h"
#include "game/battle/SystemMgr.h"
#include "game/battle/Timer_SendMessage.h"
#include "game/core/PlayerKeys.h"
#include "game/core/StageNumbering.h"
#include "game/scenes/MainScene.h"
#include "game/util/SystemStateMgr.h"

namespace qm::test {

// What the store holds when the battle scene opens.
struct BattleSetup {
  int stage = 0;
  std::optional<int> minWord{}, maxWord{};  // default: the stage's own word range
  int hero = 0;
  int level = 1;
  int rubies = 0;
  int energy = 5;
  std::optional<int> storedStars{};   // "Stage_" + stage; default 0 (open, not cleared)
  std::optional<int> nextStars{};     // "Stage_" + (stage + 1); default -1 (locked)
  std::optional<bool> dungeonFlag{};  // the lobby's flag; default: whether the stage is a dungeon
  std::string platform = "Linux";
};

// One run of the game with the battle scene; tests that play several set-ups make one per
// case (one at a time: the battle's registered instances belong to the newest run).
class BattleRun {
 public:
  // The battle's frame rate.
  static constexpr double kFrame = 1.0 / 30;
  // A wait ends on the first frame at or after its time; three frames cover the rounding of
  // a few waits in a row.
  static constexpr double kSlack = 3 * kFrame + 1e-6;

  BattleRun() : engine(Setup()) {
    eng::Log::SetCapture(true);
    eng::Log::SetQuiet(true);
    engine.GetScenes().Register(kMainSceneName, BuildMainScene);
    engine.GetScenes().Register("Intro", [](eng::SceneTree& t) { t.Create("LobbyStandIn"); });
  }
  BattleRun(const BattleRun&) = delete;
  BattleRun& operator=(const BattleRun&) = delete;
  ~BattleRun() {
    eng::Log::SetQuiet(false);
    eng::Log::SetCapture(false);
  }

  // Prepares the store, sets the dungeon flag as the stage map would, and opens the battle
  // scene; the scene starts with the next frame.
  void Open(const BattleSetup& s) {
    engine.GetApp().platform = s.platform;
    auto& store = engine.GetStore();
    const stages::WordRange range = stages::IsInfiniteDungeon(s.stage)
                                        ? stages::InfiniteDungeonWords(s.stage)
                                        : stages::StageWords(s.stage);
    store.SetInt(keys::kSelectStageNum.Name(), s.stage);
    store.SetInt(keys::kMinWordNum.Name(), s.minWord.value_or(range.min));
    store.SetInt(keys::kMaxWordNum.Name(), s.maxWord.value_or(range.max));
    store.SetInt(keys::kSelectHero.Name(), s.hero);
    store.SetInt(keys::HeroKey(s.hero).Name(), s.level);
    store.SetInt(keys::kMyRuby.Name(), s.rubies);
    store.SetInt(keys::kUserAp.Name(), s.energy);
    store.SetInt(keys::StageKey(s.stage).Name(), s.storedStars.value_or(0));
    if (stages::IsOrdinaryStage(s.stage + 1)) {
      store.SetInt(keys::StageKey(s.stage + 1).Name(), s.nextStars.value_or(-1));
    }
    store.SetFloat(keys::kBgmVolume.Name(), 0.15f);
    if (s.dungeonFlag.value_or(stages::IsInfiniteDungeon(s.stage))) {
      eng::SceneObject* holder = tree.Create("SystemStateMgr");
      holder->AddComponent<SystemStateMgr>()->_isInfiniteDungeon = true;
    }
    store.SetWriteObserver([this](std::string_view key) { writes.emplace_back(key); });
    engine.GetScenes().Load(kMainSceneName);
    engine.GetScenes().ApplyPending(tree);
    sceneStart = eng::Time::GameTime() + kFrame;
  }

  // --- time ---

  void Frame() { engine.Frame(kFrame); }
  // Runs frames for this much real (unscaled) time: game time too while the game runs.
  void Advance(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) Frame();
  }
  // Runs frames until done() holds (tested before each frame); the game time that took, or
  // nullopt after `limit` seconds.
  std::optional<double> TimeUntil(const std::function<bool()>& done, double limit = 30) {
    const double from = eng::Time::GameTime();
    for (double t = 0; !done(); t += kFrame) {
      if (t > limit) return std::nullopt;
      Frame();
    }
    return eng::Time::GameTime() - from;
  }
  // Runs frames until a question awaits an answer; the game time that took.
  double UntilQuestion() {
    const auto t = TimeUntil([this] { return Battle()._isWait; });
    EXPECT_TRUE(t) << "no question was asked";
    return t.value_or(0);
  }

  // --- the player ---

  // A press and a click, as a finger gives them (or the script's `click`).
  void Click(const std::string& name) {
    eng::SceneObject* obj = tree.Find(name);
    ASSERT_NE(obj, nullptr) << "no active object named " << name;
    eng::Button::DeliverPress(obj);
    eng::Button::DeliverClick(obj);
  }
  // Button 0 always carries the question's word; its neighbours carry other words.
  void AnswerRight() { AnswerWith(0); }
  void AnswerWrong() { AnswerWith(1); }
  void AnswerWith(int button) {
    UntilQuestion();
    Click("Bn_Ex" + std::to_string(button));
  }
  void LetTimeRunOut() {
    UntilQuestion();
    ASSERT_TRUE(TimeUntil([this] { return !Battle()._isWait; }, 10));
  }
  // Answers right as soon as each question shows, until the result screen opens.
  void WinStage() {
    for (int answers = 0; answers < 40 && !ResultOpened();) {
      if (Battle()._isWait) {
        Click("Bn_Ex0");
        ++answers;
      }
      Frame();
    }
    ASSERT_TRUE(ResultOpened()) << "the stage was not won";
  }
  // Answers wrong until the hero falls for good (the battle is in Death).
  void LoseAllHitPoints() {
    for (int answers = 0; answers < 40 && Battle()._gameState != SystemMgr::GameState::Death;) {
      if (Battle()._isWait) {
        Click("Bn_Ex1");
        ++answers;
      }
      Frame();
    }
    ASSERT_EQ(Battle()._gameState, SystemMgr::GameState::Death);
  }
  // The device's back key.
  void BackKey() { Press(eng::Key::Back); }
  // A key pressed and released within one frame; the desktop window's Escape is both the
  // keyboard's Escape and the back key.
  void Press(eng::Key key) {
    engine.GetInput().QueueKeyPress(key);
    Frame();
  }
  void WindowEscape() {
    engine.GetInput().QueueKeyPress(eng::Key::Escape);
    engine.GetInput().QueueKeyPress(eng::Key::Back);
    Frame();
  }

  // --- what the screen and the store show ---

  SystemMgr& Battle() {
    EXPECT_NE(SystemMgr::_systemMgr, nullptr);
    return *SystemMgr::_systemMgr;
  }
  Timer_SendMessage& Timer() {
    return *tree.FindAny("Gauge_AnswerTimer")->GetComponent<Timer_SendMessage>();
  }
  std::string Text(const std::string& name) {
    eng::SceneObject* obj = tree.FindAny(name);
    if (!obj) return "<no object " + name + ">";
    auto* label = obj->GetComponent<eng::Label>();
    return label ? label->Text() : "<no label on " + name + ">";
  }
  // The result screen has been asked to glide in (it stays in once there).
  bool ResultOpened() { return Heading("Panel_Result", {0, 0}); }
  // A panel is on its way to p (its spring is on with that target) or is there.
  bool Heading(const std::string& name, eng::Vec3 p) {
    auto* spring = tree.FindAny(name)->GetComponent<eng::SpringPosition>();
    const bool towards = spring && spring->Enabled() && std::abs(spring->_target.x - p.x) < 1 &&
                         std::abs(spring->_target.y - p.y) < 1;
    return towards || At(name, p);
  }
  bool Active(const std::string& name) { return tree.Find(name) != nullptr; }
  // Whether the rectangles of two objects, as laid out on screen, share any area.
  bool Overlap(const std::string& a, const std::string& b) {
    eng::Vec3 aMin, aMax, bMin, bMax;
    eng::LayoutRect::Of(tree.FindAny(a)).WorldBounds(aMin, aMax);
    eng::LayoutRect::Of(tree.FindAny(b)).WorldBounds(bMin, bMax);
    return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
  }
  eng::Vec3 Pos(const std::string& name) { return tree.FindAny(name)->LocalPosition(); }
  bool At(const std::string& name, eng::Vec3 p) {
    const eng::Vec3 q = Pos(name);
    return std::abs(q.x - p.x) < 1 && std::abs(q.y - p.y) < 1;
  }
  int Pref(std::string_view key) { return engine.GetStore().GetInt(key); }
  // The study record key of the day the run is on.
  static std::string TodayKey() {
    const eng::LocalDateTime now = eng::Clock::Now();
    return keys::DayKey(now.year, now.month, now.day).Name();
  }
  // How many times the scene has been loaded in this run.
  static int LoadsOf(const std::string& scene) {
    int loads = 0;
    for (const auto& line : eng::Log::Captured()) {
      if (line.find("Scene '" + scene + "' loaded") != std::string::npos) ++loads;
    }
    return loads;
  }
  // The keys the battle wrote, in order, among those given.
  std::vector<std::string> WritesOf(const std::vector<std::string>& wanted) const {
    std::vector<std::string> out;
    for (const auto& w : writes) {
      for (const auto& k : wanted) {
        if (w == k) out.push_back(w);
      }
    }
    return out;
  }

  eng::Engine engine;
  eng::SceneTree& tree = engine.Tree();
  std::vector<std::string> writes;
  double sceneStart = 0;

 private:
  static eng::EngineSetup Setup() {
    eng::EngineSetup setup;
    setup.resources.Add(QM_BUILD_ASSETS);
    setup.resources.Add(QM_SOURCE_ASSETS);
    setup.seed = 7;
    setup.clockStart = 1709629200;  // 2024-03-05 09:00 UTC
    return setup;
  }
};

class BattleTest : public ::testing::Test, public BattleRun {};

}  // namespace qm::test
