// The opening story scene: its ten lines in order, the next button's timing, the music, and
// story documents that lack lines.
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/scenes/StoryScene.h"
#include "tests/game/boot/BootFixture.h"

namespace qm::test {
namespace {

// The ten lines of the shipped story document.
std::vector<std::string> ShippedLines() {
  pugi::xml_document doc;
  doc.load_file(QM_SOURCE_ASSETS "/text/Story.xml");
  std::vector<std::string> lines;
  for (int i = 0; i < 10; ++i) {
    const std::string path = "/rows/Line_" + std::to_string(i);
    lines.push_back(doc.select_node(path.c_str()).node().attribute("Text").value());
  }
  return lines;
}

// A text with its line breaks read as blanks (the speech box breaks lines to fit).
std::string Flat(std::string text) {
  std::ranges::replace(text, '\n', ' ');
  return text;
}

class StoryScene : public BootTest {
 protected:
  std::string Shown() const { return Flat(LabelOf("Label_DialogText")->Text()); }
  bool NextShown() const { return tree.Find("Bn_Next") != nullptr; }
};

TEST_F(StoryScene, TenLinesInOrderEachUntilTheButtonIsPressed) {
  const std::vector<std::string> lines = ShippedLines();
  ASSERT_EQ(std::ranges::count(lines, std::string()), 0) << "the shipped story lacks a line";
  Open(kStorySceneName);
  ASSERT_NE(tree.FindAny("MessageGroup"), nullptr);
  EXPECT_EQ(tree.Find("MessageGroup"), nullptr) << "the speech box waits a second";

  // The first line is set 1.2 s after the start (the box shows at 1 s); each later one
  // 0.2 s after the press that ended the one before. The button follows a line by 1 s.
  double lineSet = eng::Time::GameTime() + kFrame + 1.2;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    Run(lineSet + 0.95 - eng::Time::GameTime());
    EXPECT_NE(tree.Find("MessageGroup"), nullptr);
    EXPECT_FALSE(NextShown());
    ASSERT_TRUE(RunUntil([&] { return NextShown(); }, 0.2));
    EXPECT_LE(eng::Time::GameTime(), lineSet + 1.0 + 3 * kFrame);
    // However long the line, it stands whole when its button shows: a press skips nothing.
    EXPECT_EQ(Shown(), Flat(lines[i]));
    Run(3);
    EXPECT_TRUE(NextShown()) << "the line waits for the player";
    EXPECT_EQ(Shown(), Flat(lines[i]));
    Click("Bn_Next");
    lineSet = eng::Time::GameTime() + kFrame + 0.2;
  }
  ASSERT_TRUE(RunUntilScene("Intro", 1));
  EXPECT_EQ(lobbyBuilds, 1);
}

TEST_F(StoryScene, TheMusicIsClipOneAtTheStorysOwnVolume) {
  keys::kBgmVolume.Set(1.0f);
  Open(kStorySceneName);
  Frame();
  eng::SceneObject* bgm = tree.Find("BGM");
  ASSERT_NE(bgm, nullptr);
  auto* player = bgm->GetComponent<eng::AudioSource>();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->_loop);
  EXPECT_FLOAT_EQ(player->_volume, 0.25f);
  EXPECT_EQ(player->ClipPath(), "Sound/Sound_1");
  EXPECT_TRUE(player->IsPlaying());
}

TEST_F(StoryScene, LinesTheDocumentLacksAreSkipped) {
  struct Case {
    const char* name;
    std::string document;
    std::vector<std::string> played;
    const char* logged;
  } cases[] = {
      {"two lines",
       "<rows><Line_3 Text='Third' /><Line_0 Text='First' /></rows>",
       {"First", "Third"},
       "The story document has no text at /rows/Line_1"},
      {"a line beyond ten",
       "<rows><Line_0 Text='First' /><Line_10 Text='Extra' /></rows>",
       {"First"},
       "The story document has no text at /rows/Line_9"},
      {"not a document", "<rows><Line_0 Text='First'", {}, "The story document does not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::SetCapture(true);
    ShipText("text/Story.xml", c.document);
    Open(kStorySceneName);
    std::vector<std::string> played;
    ASSERT_TRUE(RunUntil(
        [&] {
          if (NextShown()) {
            Run(1);
            played.push_back(Shown());
            Click("Bn_Next");
          }
          return engine.GetScenes().ActiveName() == "Intro";
        },
        10));
    EXPECT_EQ(played, c.played);
    EXPECT_TRUE(eng::Log::Contains(c.logged));
  }
}

}  // namespace
}  // namespace qm::test
