#pragma once
// Shared set-up of the web backup scenarios: a game on a data folder of the test's own (so
// a restore can be made on a fresh folder and the folder opened again), its backup scene
// "GameDataSave" talking to a backup server of the test's own on 127.0.0.1 (the real server
// in the test's process, or a stand-in that answers what a test gives it), frames of 1/60 s
// that last their real length while a request is pending (so time-outs give the server real
// time, as in the headless game), and the scene driven by clicks, typing and scripts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/backend/Backends.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "engine/services/PrefStore.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"
#include "game/backup/GameDataSaveMgr.h"
#include "game/backup/GameDataWebMgr.h"
#include "game/backup/WebWwwMgr.h"
#include "game/core/InstallMgr.h"
#include "game/core/PlayerKeys.h"
#include "game/scenes/GameDataSaveScene.h"
#include "game/scenes/GameScenes.h"
#include "support/TestServer.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {

// Every key the save document carries, with its stored value as text ("<absent>" while
// absent).
inline std::vector<std::pair<std::string, std::string>> BackedUpValues(const eng::PrefStore& store) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const keys::KeyInfo& key : keys::KeyTable()) {
    if (key._backedUp) values.emplace_back(key._name, store.TextOf(key._name).value_or("<absent>"));
  }
  return values;
}

class BackupTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  static constexpr const char* kSharedKey = "qmdk";

  BackupTest() {
    eng::Log::SetCapture(true);
    eng::Log::SetQuiet(true);
  }
  ~BackupTest() override {
    _game.reset();
    eng::Log::SetQuiet(false);
    eng::Log::SetCapture(false);
  }

  // The moment the simulated clock starts at: 10 May 2024, 12:00:00 local time.
  static double StartEpoch() { return eng::LocalDateTime{2024, 5, 10, 12, 0, 0}.ToEpoch(); }

  // --- the game ---

  // Starts a game on the data folder `folder` (a name under the test's temporary folder),
  // speaking to the backup server at baseUrl; a folder without a store gets the first-run
  // state. A game already running is closed first.
  void StartGame(const std::string& folder, const std::string& baseUrl,
                 const std::string& sharedKey = kSharedKey) {
    _game.reset();
    const std::filesystem::path path = _folders.Path() / folder;
    std::filesystem::create_directories(path);
    eng::EngineSetup setup;
    setup.clockStart = StartEpoch();
    setup.resources.Add(QM_BUILD_ASSETS);
    setup.resources.Add(QM_SOURCE_ASSETS);
    setup.config.Set("backup.base_url", baseUrl);
    setup.config.Set("backup.shared_key", sharedKey);
    eng::PrefStore::OpenResult opened;
    setup.store = eng::PrefStore::Open(path, &opened);
    ASSERT_TRUE(setup.store) << opened.message;
    if (_makeGameService) setup.gameService = _makeGameService(path);
    if (_drawn) setup.renderer = eng::MakeOffscreenRenderer(false);
    _game = std::make_unique<eng::Engine>(std::move(setup));
    RegisterGameScenes(_game->GetScenes());
    if (!keys::kInstall.Has()) {
      InstallMgr install;
      install._defaultWordDataTxt = LobbyWordList();
      install.FirstDataCreat();
    }
  }
  // The game against the real backup server of this test.
  void StartGame(const std::string& folder) { StartGame(folder, ServerUrl()); }

  // Loads a scene; it wakes at once and runs from the next frame.
  void Open(const std::string& scene = kGameDataSaveSceneName) {
    Game().GetScenes().Load(scene);
    Game().GetScenes().ApplyPending(Tree());
    Frames(2);
  }

  void Frame() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kFrame);
    Game().Frame(kFrame);
    if (Game().GetHttp().PendingCount() > 0) std::this_thread::sleep_until(end);
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) Frame();
  }
  void Run(double seconds) {
    const double end = eng::Time::GameTime() + seconds - 1e-9;
    while (eng::Time::GameTime() < end) Frame();
  }
  // Runs frames until done() holds (tested before each frame); false after `limit` seconds.
  bool RunUntil(const std::function<bool()>& done, double limit = 40) {
    const double end = eng::Time::GameTime() + limit;
    while (!done()) {
      if (eng::Time::GameTime() > end) return false;
      Frame();
    }
    return true;
  }
  // Until the label shows the text; false after `limit` seconds.
  bool RunUntilText(const std::string& label, const std::string& text, double limit = 40) {
    return RunUntil([&] { return Text(label) == text; }, limit);
  }
  // Until the waiting overlay is gone (the request ended).
  bool RunUntilAnswered(double limit = 40) {
    return RunUntil([&] { return !Active("Panel_Loading"); }, limit);
  }

  // --- acting ---

  // A press and a click on the first active object of that name, as a finger gives them.
  void Click(const std::string& name) {
    eng::SceneObject* obj = Tree().Find(name);
    ASSERT_NE(obj, nullptr) << "no active object named " << name;
    eng::Button::DeliverPress(obj);
    eng::Button::DeliverClick(obj);
  }
  void Type(const std::string& input, const std::string& text) {
    eng::SceneObject* obj = Tree().FindAny(input);
    ASSERT_NE(obj, nullptr) << "no input named " << input;
    obj->GetComponent<eng::TextInput>()->SetValue(text);
  }
  // Fills the save form and starts the save (the form opened first).
  void StartSave(const std::string& id, const std::string& password,
                 const std::string& again = "") {
    if (!Active("Panel_DataSave")) Click("Bn_ShowPanelDataSave");
    Type("Input_SaveId", id);
    Type("Input_SavePw", password);
    Type("Input_SavePwAgain", again.empty() ? password : again);
    Click("Bn_StartSave");
  }
  void StartLoad(const std::string& id, const std::string& password) {
    if (!Active("Panel_DataLoad")) Click("Bn_ShowPanelDataLoad");
    Type("Input_LoadId", id);
    Type("Input_LoadPw", password);
    Click("Bn_StartLoad");
  }
  // Saves and waits for the answer; the text the save form's line shows.
  std::string Save(const std::string& id, const std::string& password) {
    StartSave(id, password);
    EXPECT_TRUE(RunUntilAnswered());
    return Text("Label_SaveLog");
  }
  // Starts a restore and waits for the answer: the confirmation, or the load form's line.
  std::string Load(const std::string& id, const std::string& password) {
    StartLoad(id, password);
    EXPECT_TRUE(RunUntilAnswered());
    return Active("Panel_ReadHeaderInfo") ? Text("Label_LoadHeader") : Text("Label_LoadLog");
  }

  // Runs a script against the running game; the outcome's message says what failed.
  ScriptRunner::Outcome Script(const std::string& text) {
    qm::Script script;
    const auto parsed = qm::Script::Parse(text, script);
    EXPECT_TRUE(parsed.ok) << parsed.error << " (line " << parsed.line << ")";
    std::ostringstream out, err;
    ScriptRunner runner(
        script, "backup.qms", Game(),
        [this] {
          Frame();
          return kFrame;
        },
        out, err);
    ScriptRunner::Outcome outcome = runner.RunLeading();
    if (outcome.status == ExitStatus::Ok) outcome = runner.RunRest();
    return outcome;
  }

  // --- looking ---

  eng::Engine& Game() { return *_game; }
  // The store's file of a data folder of StartGame.
  std::filesystem::path StoreFileOf(const std::string& folder) const {
    return _folders.Path() / folder / eng::PrefStore::kFileName;
  }
  eng::SceneTree& Tree() { return _game->Tree(); }
  eng::PrefStore& Store() { return _game->GetStore(); }
  std::string Text(const std::string& name) {
    eng::SceneObject* o = Tree().FindAny(name);
    auto* label = o ? o->GetComponent<eng::Label>() : nullptr;
    return label ? label->Text() : "<no label " + name + ">";
  }
  bool Active(const std::string& name) {
    eng::SceneObject* o = Tree().FindAny(name);
    return o && o->ActiveInHierarchy();
  }
  WebWwwMgr& Client() { return *Tree().FindAny("GameDataWebMgr")->GetComponent<WebWwwMgr>(); }
  GameDataWebMgr& Dialog() {
    return *Tree().FindAny("GameDataWebMgr")->GetComponent<GameDataWebMgr>();
  }
  GameDataSaveMgr& Document() {
    return *Tree().FindAny("GameDataWebMgr")->GetComponent<GameDataSaveMgr>();
  }

  // --- the real backup server ---

  qmtest::TestServer& Server() {
    if (!_server) {
      std::string whyNot;
      auto place = qmtest::NewStorePlace(qmtest::Backend::Sqlite, &whyNot);
      EXPECT_TRUE(place) << whyNot;
      _server = std::make_unique<qmtest::TestServer>(std::move(*place));
    }
    return *_server;
  }
  std::string ServerUrl() {
    return "http://127.0.0.1:" + std::to_string(Server().Port()) + "/";
  }
  // The requests the server answered to one of its paths ("usergamedata/downloadcheck.php").
  int ServerRequestsTo(const std::string& path) {
    int count = 0;
    for (const std::string& line : Server().Log()) {
      if (line.find("/" + path) != std::string::npos) ++count;
    }
    return count;
  }
  qmtest::GameClient Player() { return qmtest::GameClient(Server().Port()); }
  const std::filesystem::path& Folders() const { return _folders.Path(); }

 protected:
  // Makes the game service of each game StartGame starts (given its data folder); unset: the
  // engine's default.
  std::function<std::unique_ptr<eng::GameService>(const std::filesystem::path&)> _makeGameService;
  bool _drawn = false;  // draw offscreen, so that scripts can tap

 private:
  qmtest::TempFolder _folders;
  std::unique_ptr<qmtest::TestServer> _server;  // before the game: it outlives its requests
  std::unique_ptr<eng::Engine> _game;
};

}  // namespace qm::test
