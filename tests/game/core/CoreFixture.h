#pragma once
// Shared set-up of the player-state and word-database tests: an engine with its own resource
// folder (so a test decides whether a shipped word list exists), frames, scene-like object
// building, and word-list documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"

namespace qm::test {

// A word element "<WORD_<id> English='...' Japanese='...' />".
inline std::string WordElement(int id, const std::string& english, const std::string& studied) {
  return "<WORD_" + std::to_string(id) + " English='" + english + "' Japanese='" + studied + "' />";
}

// A word-list document whose word `id` reads "<tag>-en-<id>" and "<tag>-kr-<id>".
inline std::string WordList(const std::vector<int>& ids, const std::string& tag) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rows>\n";
  for (int id : ids) {
    xml += WordElement(id, tag + "-en-" + std::to_string(id), tag + "-kr-" + std::to_string(id));
    xml += "\n";
  }
  return xml + "</rows>";
}

inline std::vector<int> IdsUpTo(int lastId) {
  std::vector<int> ids;
  for (int id = 0; id <= lastId; ++id) ids.push_back(id);
  return ids;
}

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() : _assets(MakeAssetFolder()), engine(Setup(_assets)) {
    eng::Log::SetCapture(true);
    eng::Log::SetQuiet(true);
  }
  ~CoreTest() override {
    eng::Log::SetQuiet(false);
    eng::Log::SetCapture(false);
    std::error_code ignored;
    std::filesystem::remove_all(_assets, ignored);
  }

  // Puts a shipped word list where the game looks for it.
  void ShipWordList(const std::string& text) {
    std::filesystem::create_directories(_assets / "text");
    std::ofstream(_assets / "text" / "WordList.xml", std::ios::binary) << text;
  }

  void Frames(int n, double dt = 0.02) {
    for (int k = 0; k < n; ++k) engine.Frame(dt);
  }

  // Creates an object whose behaviours wake only after `wire` has set their fields, as a
  // scene builder would.
  template <class Wire>
  eng::SceneObject* Build(const std::string& name, Wire wire) {
    tree.BeginBuild();
    eng::SceneObject* o = tree.Create(name);
    wire(o);
    tree.EndBuild();
    return o;
  }

 private:
  static std::filesystem::path MakeAssetFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    auto folder = std::filesystem::path(::testing::TempDir()) / ("qm_core_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
  }
  static eng::EngineSetup Setup(const std::filesystem::path& assets) {
    eng::EngineSetup setup;
    setup.resources.Add(assets);
    return setup;
  }

  std::filesystem::path _assets;

 protected:
  eng::Engine engine;
  eng::SceneTree& tree = engine.Tree();
};

}  // namespace qm::test
