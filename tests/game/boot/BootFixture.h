#pragma once
// The boot and story scenes played headlessly against a web server of the test's own: an
// engine whose web addresses point at the server, a shipped word list and sound files of the
// test's own, the real "Boot" and "Story" scenes and a stand-in lobby that, like the real
// one, creates the word database. Frames are 1/60 s; while a web request is pending a frame
// lasts its real length, as in the headless game, so time-outs give the server real time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "engine/services/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/core/InstallMgr.h"
#include "game/core/PlayerKeys.h"
#include "game/core/WordDataLoad.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SceneKit.h"
#include "support/LocalHttpServer.h"
#include "tests/game/core/CoreFixture.h"

namespace qm::test {

inline constexpr const char* kVersionPath = "/LoadData_QMDV.txt";
inline constexpr const char* kWordListPath = "/LoadData_QMDD.txt";
inline constexpr const char* kPostPath = "/LoadData_QuillmoorWords.txt";

// A version file announcing version.
inline std::string VersionFile(int version) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>_" + std::to_string(version) + "_";
}

// Complete word lists (ids 0 to the last word id) that tell apart where a word came from.
inline const std::string& ShippedList() {
  static const std::string list = WordList(IdsUpTo(kit::kLastWordId), "shipped");
  return list;
}
inline const std::string& StoredList() {
  static const std::string list = WordList(IdsUpTo(kit::kLastWordId), "stored");
  return list;
}
inline const std::string& WebList() {
  static const std::string list = WordList(IdsUpTo(kit::kLastWordId), "web");
  return list;
}

class BootTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  BootTest() : _assets(MakeAssets()), engine(Setup()) {
    eng::Log::SetCapture(true);
    eng::Log::SetQuiet(true);
    RegisterGameScenes(engine.GetScenes());
    engine.GetScenes().Register("Intro", [this](eng::SceneTree& t) {
      ++lobbyBuilds;
      t.Create("LobbyStandIn");
      t.Create("WordDataLoad")->AddComponent<WordDataLoad>()->_lastTextIdNum = kit::kLastWordId;
    });
  }
  ~BootTest() override {
    eng::Log::SetQuiet(false);
    eng::Log::SetCapture(false);
    std::error_code ignored;
    std::filesystem::remove_all(_assets, ignored);
  }

  // --- the store before the start ---

  // The state a finished earlier start leaves: installed, with a list and its version.
  void Installed(int version, const std::string& list = StoredList()) {
    keys::kInstall.Set("1");
    keys::kWordDataVersion.Set(version);
    keys::kWordData.Set(list);
  }
  // Replaces a text asset the scenes read ("text/Story.xml").
  void ShipText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((_assets / path).parent_path());
    std::ofstream(_assets / path, std::ios::binary) << text;
  }

  // --- running ---

  // Loads a scene; it wakes at once and runs from the next frame.
  void Open(const std::string& scene) {
    engine.GetScenes().Load(scene);
    engine.GetScenes().ApplyPending(tree);
  }
  void Frame() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kFrame);
    engine.Frame(kFrame);
    if (engine.GetHttp().PendingCount() > 0) std::this_thread::sleep_until(end);
  }
  // Runs frames until done() holds (tested before each frame); false after `limit` seconds
  // of game time.
  bool RunUntil(const std::function<bool()>& done, double limit) {
    const double end = eng::Time::GameTime() + limit;
    while (!done()) {
      if (eng::Time::GameTime() > end) return false;
      Frame();
    }
    return true;
  }
  void Run(double seconds) {
    const double end = eng::Time::GameTime() + seconds - 1e-9;
    while (eng::Time::GameTime() < end) Frame();
  }
  bool RunUntilScene(const std::string& scene, double limit) {
    return RunUntil([&] { return engine.GetScenes().ActiveName() == scene; }, limit);
  }
  bool RunUntilActive(const std::string& name, double limit) {
    return RunUntil([&] { return tree.Find(name) != nullptr; }, limit);
  }
  // A press and a click, as a finger gives them.
  void Click(const std::string& name) {
    eng::SceneObject* obj = tree.Find(name);
    ASSERT_NE(obj, nullptr) << "no active object named " << name;
    eng::Button::DeliverPress(obj);
    eng::Button::DeliverClick(obj);
  }

  // --- looking ---

  InstallMgr* Boot() const {
    eng::SceneObject* obj = tree.FindAny("InstallMgr");
    return obj ? obj->GetComponent<InstallMgr>() : nullptr;
  }
  eng::Label* LabelOf(const std::string& name) const {
    eng::SceneObject* obj = tree.FindAny(name);
    return obj ? obj->GetComponent<eng::Label>() : nullptr;
  }
  // Whether this very line was logged (Log::Contains matches parts of lines).
  static bool LoggedLine(const std::string& text) {
    for (const std::string& line : eng::Log::Captured()) {
      if (line == text) return true;
    }
    return false;
  }

  LocalHttpServer server;

 private:
  static std::filesystem::path MakeAssets() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("qm_boot_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "text");
    std::filesystem::create_directories(folder / "Sound");
    std::ofstream(folder / "text" / "WordList.xml", std::ios::binary) << ShippedList();
    for (int n = 1; n <= 10; ++n) {
      std::ofstream(folder / "Sound" / ("Sound_" + std::to_string(n) + ".wav"));
    }
    return folder;
  }
  eng::EngineSetup Setup() const {
    eng::EngineSetup setup;
    setup.resources.Add(_assets);
    setup.resources.Add(QM_SOURCE_ASSETS);  // the story document
    setup.config.Set("web.version_url", server.Url(kVersionPath));
    setup.config.Set("web.wordlist_url", server.Url(kWordListPath));
    setup.config.Set("web.post_url", server.Url(kPostPath));
    return setup;
  }

  std::filesystem::path _assets;

 protected:
  eng::Engine engine;
  eng::SceneTree& tree = engine.Tree();
  int lobbyBuilds = 0;
};

}  // namespace qm::test
