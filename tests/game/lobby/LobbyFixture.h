#pragma once
// Shared set-up of the lobby scenarios: an engine on a simulated clock with an in-memory
// store, the first-run player state with a word list of known texts, the game's scenes, and
// the real lobby "Intro" driven by frames, scripts and direct calls.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/render/KeyboardFocus.h"
#include "engine/render/RenderBackend.h"
#include "engine/services/PrefStore.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Label.h"
#include "game/core/InstallMgr.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LobbyScene.h"

namespace qm::test {

// Word id n reads "en<n>" in the learner's language and "kr<n>" in the studied one; word 150
// carries a pronunciation, "kr150[p150]".
inline std::string LobbyWordList() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rows>\n";
  for (int id = 0; id <= 684; ++id) {
    const std::string n = std::to_string(id);
    const std::string studied = id == 150 ? "kr150[p150]" : "kr" + n;
    xml += "<WORD_" + n + " English=\"en" + n + "\" Japanese=\"" + studied + "\" />\n";
  }
  return xml + "</rows>";
}

class LobbyTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  LobbyTest() : LobbyTest(nullptr) {}
  // With a drawing back end (an offscreen one lets scripts tap and take screenshots).
  explicit LobbyTest(std::unique_ptr<eng::RenderBackend> renderer)
      : LobbyTest(MakeSetup(std::move(renderer))) {}
  // On a set-up of the test's own, made from MakeSetup.
  explicit LobbyTest(eng::EngineSetup setup) : engine(std::move(setup)) {
    eng::Log::SetCapture(true);
    eng::Log::SetQuiet(true);
    RegisterGameScenes(engine.GetScenes());
    InstallMgr install;
    install._defaultWordDataTxt = LobbyWordList();
    install.FirstDataCreat();
  }
  ~LobbyTest() override {
    eng::Log::SetQuiet(false);
    eng::Log::SetCapture(false);
  }

  // The moment the simulated clock starts at: 10 May 2024, 12:00:00 local time.
  static double StartEpoch() { return eng::LocalDateTime{2024, 5, 10, 12, 0, 0}.ToEpoch(); }

  // Loads the lobby and runs its first frames: every controller has woken and started.
  void EnterLobby() {
    engine.GetScenes().Load(kIntroSceneName);
    Frames(3);
  }

  void Frames(int n) {
    for (int k = 0; k < n; ++k) engine.Frame(kFrame);
  }
  void Run(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

  // One key pressed and the frame that takes it.
  void Key(eng::Key k) {
    engine.GetInput().QueueKeyPress(k);
    Frames(1);
  }
  // The control the keyboard focus ring is drawn around ("" while it is hidden).
  std::string Focused() {
    const eng::SceneObject* f = engine.GetFocus().RingTarget();
    return f ? f->Name() : "";
  }

  // Runs a script against the running lobby; the outcome's message says what failed.
  ScriptRunner::Outcome Script(const std::string& text) {
    qm::Script script;
    const auto parsed = qm::Script::Parse(text, script);
    EXPECT_TRUE(parsed.ok) << parsed.error << " (line " << parsed.line << ")";
    std::ostringstream out, err;
    ScriptRunner runner(
        script, "lobby.qms", engine,
        [this] {
          engine.Frame(kFrame);
          return kFrame;
        },
        out, err);
    ScriptRunner::Outcome outcome = runner.RunLeading();
    if (outcome.status == ExitStatus::Ok) outcome = runner.RunRest();
    return outcome;
  }

  eng::SceneObject* Any(const std::string& name) const { return tree.FindAny(name); }
  template <class T>
  T* Get(const std::string& name) const {
    eng::SceneObject* o = tree.FindAny(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  std::string Text(const std::string& name) const {
    auto* label = Get<eng::Label>(name);
    return label ? label->Text() : "<no label " + name + ">";
  }
  bool Active(const std::string& name) const {
    eng::SceneObject* o = tree.FindAny(name);
    return o && o->ActiveInHierarchy();
  }
  eng::PrefStore& Store() { return engine.GetStore(); }

 protected:
  static eng::EngineSetup MakeSetup(std::unique_ptr<eng::RenderBackend> renderer = nullptr) {
    eng::EngineSetup setup;
    setup.renderer = std::move(renderer);
    setup.clockStart = StartEpoch();
    setup.resources.Add(QM_BUILD_ASSETS);  // the sound clips
    setup.resources.Add(QM_SOURCE_ASSETS);
    return setup;
  }

 protected:
  eng::Engine engine;
  eng::SceneTree& tree = engine.Tree();
};

// Expects a script to run to its end.
#define EXPECT_SCRIPT(text)                                      \
  do {                                                           \
    const auto outcome_ = Script(text);                          \
    EXPECT_EQ(outcome_.status, ExitStatus::Ok)                   \
        << "line " << outcome_.line << ": " << outcome_.message; \
  } while (false)

}  // namespace qm::test
