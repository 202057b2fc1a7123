// Every scene's texts against the translation table: each translated label's id is in the
// table (TRANS_0 .. the scenes' last text id), each is built with the table's English text (so
// an English device shows what the builder wrote), and on a Korean device every label of
// every scene, translated or not, draws without a character the fonts lack.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "engine/backend/Backends.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Label.h"
#include "game/core/InstallMgr.h"
#include "game/core/LanguageMgr.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SceneKit.h"

namespace qm::content_test {
namespace {

using Table = std::map<std::string, std::pair<std::string, std::string>>;  // id: English, Korean

Table ReadTable() {
  std::ifstream in(std::string(QM_SOURCE_ASSETS) + "/text/Language.xml", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text.c_str()));
  Table table;
  for (pugi::xml_node row : doc.child("rows").children()) {
    table[row.name()] = {row.attribute("English").value(), row.attribute("Korean").value()};
  }
  return table;
}

std::string Codes(const std::u32string& characters) {
  std::string out;
  for (char32_t c : characters) out += fmt::format(" U+{:04X}", static_cast<unsigned>(c));
  return out;
}

// A run of the game on a device of `language`, with the first-run state stored.
struct Device {
  explicit Device(const char* language) : engine(Setup(language)) {
    RegisterGameScenes(engine.GetScenes());
    InstallMgr().FirstDataCreat();
  }
  static eng::EngineSetup Setup(const char* language) {
    eng::EngineSetup setup;
    setup.app.systemLanguage = language;
    setup.resources.Add(QM_BUILD_ASSETS);
    setup.resources.Add(QM_SOURCE_ASSETS);
    return setup;
  }
  // Builds the scene; its behaviours have woken, no frame has run.
  void Build(const std::string& scene) {
    engine.GetScenes().Load(scene);
    engine.GetScenes().ApplyPending(engine.Tree());
  }
  eng::Engine engine;
};

class SceneTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetCapture(true);
    eng::Log::SetQuiet(true);
  }
  void TearDown() override {
    eng::Log::SetQuiet(false);
    eng::Log::SetCapture(false);
  }
  static std::vector<std::string> SceneNames() {
    eng::SceneManager scenes;
    RegisterGameScenes(scenes);
    return scenes.Names();
  }
};

TEST_F(SceneTexts, EveryTranslatedLabelIsInTheTableAndBuiltWithItsEnglishText) {
  const Table table = ReadTable();
  EXPECT_TRUE(table.contains("TRANS_" + std::to_string(kit::kLastTextId)))
      << "kLastTextId names no text of the table";
  EXPECT_FALSE(table.contains("TRANS_" + std::to_string(kit::kLastTextId + 1)))
      << "the table has texts after kLastTextId, which the game would not read";
  std::map<std::string, int> translatedIn;
  for (const std::string& scene : SceneNames()) {
    Device device("English");
    device.Build(scene);
    device.engine.Tree().ForEach([&](eng::SceneObject& o) {
      const auto* translated = o.GetComponent<LanguageMgr>();
      if (!translated) return;
      ++translatedIn[scene];
      const std::string where = scene + " " + o.Name() + " (" + translated->_textId + ")";
      const auto row = table.find(translated->_textId);
      if (row == table.end()) {
        ADD_FAILURE() << where << ": the id is not in the translation table";
        return;
      }
      const auto* label = o.GetComponent<eng::Label>();
      ASSERT_NE(label, nullptr) << where << ": no label";
      EXPECT_EQ(label->Text(), row->second.first) << where << ": built with another English text";
    });
  }
  EXPECT_GE(translatedIn["Intro"], 10);
}

TEST_F(SceneTexts, OnAKoreanDeviceEveryLabelDrawsWithoutAMissingCharacter) {
  const Table table = ReadTable();
  for (const std::string& scene : SceneNames()) {
    Device device("Korean");
    device.Build(scene);
    device.engine.Frame(1.0 / 60);
    int korean = 0;
    device.engine.Tree().ForEach([&](eng::SceneObject& o) {
      const auto* label = o.GetComponent<eng::Label>();
      if (!label) return;
      const std::string plain = eng::Label::PlainText(label->Text());
      EXPECT_EQ(Codes(eng::CharactersWithoutGlyph(plain)), "")
          << scene << " " << o.Name() << " \"" << plain << "\": characters no font has";
      const auto* translated = o.GetComponent<LanguageMgr>();
      if (translated && o.ActiveInHierarchy()) {
        const auto row = table.find(translated->_textId);
        if (row != table.end()) {
          EXPECT_EQ(label->Text(), row->second.second) << scene << " " << o.Name();
          ++korean;
        }
      }
    });
    if (scene == "Intro") {
      EXPECT_GE(korean, 10);
    }
  }
  // The check sees a character no font has (one of the private-use area).
  EXPECT_EQ(Codes(eng::CharactersWithoutGlyph("a\xee\x80\x80"
                                              "b")),
            " U+E000");
  for (const auto& [id, texts] : table) {
    EXPECT_EQ(Codes(eng::CharactersWithoutGlyph(texts.second)), "") << id << " " << texts.second;
  }
}

}  // namespace
}  // namespace qm::content_test
