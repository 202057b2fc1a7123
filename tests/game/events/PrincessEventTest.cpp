// The princess event scene: the shipped dialogue in its speech boxes with the next buttons'
// timing (each line stands whole before its button shows), the ending and the way back, the
// music, dialogue rows that do not read, and an event left early.
#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/core/PlayerKeys.h"
#include "game/events/PrincessEventMgr.h"
#include "game/scenes/PrincessEventScene.h"
#include "tests/game/events/EventsFixture.h"

namespace qm::test {
namespace {

struct Line {
  int dir;
  std::string text;
};

std::vector<Line> ShippedDialogue() {
  pugi::xml_document doc;
  doc.load_file(QM_SOURCE_ASSETS "/text/PrincessEvent.xml");
  std::vector<Line> lines;
  for (int row = 1; row <= 12; ++row) {
    const std::string path = "/rows/Dialog_" + std::to_string(row);
    const pugi::xml_node node = doc.select_node(path.c_str()).node();
    lines.push_back({node.attribute("Dir").as_int(-1), node.attribute("Text").value()});
  }
  return lines;
}

// A text with its line breaks read as blanks (the speech box breaks lines to fit).
std::string Flat(std::string text) {
  std::ranges::replace(text, '\n', ' ');
  return text;
}

class PrincessEventTest : public EventsTest {
 protected:
  // Builds the event scene; its controller starts on the next frame, with `dialogue` in place
  // of the shipped document when one is given.
  PrincessEventMgr* OpenEvent(const std::string* dialogue = nullptr) {
    engine.GetScenes().Load(kPrincessEventSceneName);
    engine.GetScenes().ApplyPending(tree);
    auto* event = Get<PrincessEventMgr>("PrincessEventMgr");
    if (event && dialogue) event->eventData = *dialogue;
    return event;
  }
  bool Shown(const std::string& name) const { return tree.Find(name) != nullptr; }
  std::string Said(int dir) const { return Flat(Text("Label_DialogText_" + std::to_string(dir))); }
  bool RunUntil(const std::function<bool()>& done, double limit) {
    const double end = eng::Time::GameTime() + limit;
    while (!done()) {
      if (eng::Time::GameTime() > end) return false;
      Frames(1);
    }
    return true;
  }
  static std::string Dialogue(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rows>\n" + rows + "</rows>\n";
  }
};

TEST_F(PrincessEventTest, TheDialoguePlaysInItsBoxesAndTheSceneGoesBackToTheLobby) {
  const std::vector<Line> lines = ShippedDialogue();
  ASSERT_EQ(lines.size(), 12u);
  OpenEvent();
  double lineSet = eng::Time::GameTime() + kFrame + 1.0;  // the first line, 1 s in
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    const Line& line = lines[i];
    ASSERT_TRUE(line.dir == 0 || line.dir == 1);
    const std::string next = "Bn_DialogNext_" + std::to_string(line.dir);
    const std::string other = "MessageGroup_" + std::to_string(1 - line.dir);
    Run(lineSet + 0.95 - eng::Time::GameTime());
    EXPECT_TRUE(Shown("MessageGroup_" + std::to_string(line.dir)));
    EXPECT_FALSE(Shown(other));
    EXPECT_FALSE(Shown(next));
    ASSERT_TRUE(RunUntil([&] { return Shown(next); }, 0.2));
    EXPECT_LE(eng::Time::GameTime(), lineSet + 1.0 + 3 * kFrame);
    // The line has finished its reveal by the time its button shows.
    EXPECT_EQ(Said(line.dir), Flat(line.text));
    Run(2);
    EXPECT_TRUE(Shown(next)) << "the line waits for the player";
    EXPECT_EQ(Store().GetInt("GetClearReward_3"), 0);
    EXPECT_SCRIPT("click " + next + "\n");
    lineSet = eng::Time::GameTime() + kFrame + 0.2;
    Frames(1);
    EXPECT_FALSE(Shown(next));
    EXPECT_FALSE(Shown("MessageGroup_" + std::to_string(line.dir)));
  }
  // Played to its end: taken at once, the ending a second later, the lobby 3 s after that.
  Run(0.3);
  EXPECT_EQ(Store().GetInt("GetClearReward_3"), 1);
  EXPECT_FALSE(Shown("Panel_Ending"));
  ASSERT_TRUE(RunUntil([&] { return Shown("Panel_Ending"); }, 1.1));
  Run(2.9);
  EXPECT_EQ(engine.GetScenes().ActiveName(), kPrincessEventSceneName);
  ASSERT_TRUE(RunUntil([&] { return engine.GetScenes().ActiveName() == kIntroSceneName; }, 0.6));
}

TEST_F(PrincessEventTest, TheMusicPlaysAtThePlayersMusicVolume) {
  keys::kBgmVolume.Set(0.4f);
  OpenEvent();
  Frames(1);
  auto* music = Get<eng::AudioSource>("BGM");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->_loop);
  EXPECT_FLOAT_EQ(music->_volume, 0.4f);
  EXPECT_EQ(music->ClipPath(), "Sound/Sound_1");
  EXPECT_TRUE(music->IsPlaying());
}

TEST_F(PrincessEventTest, RowsThatDoNotReadAreSkippedAndMissingRowsAreEmptyLines) {
  const auto row = [](int n, const std::string& dir, const std::string& text) {
    return "  <Dialog_" + std::to_string(n) + " Dir=\"" + dir + "\" Text=\"" + text + "\" />\n";
  };
  std::string rows;
  for (int n = 1; n <= 12; ++n) {
    if (n == 4) continue;                             // missing
    if (n == 2) rows += row(n, "x", "not a box");     // not a number
    else if (n == 5) rows += row(n, "2", "no box 2");  // no such box
    else if (n == 6) rows += row(n, "-1", "none");
    else if (n == 7) rows += "  <Dialog_7 Text=\"no Dir\" />\n";
    else rows += row(n, std::to_string(n % 2), "line " + std::to_string(n));
  }
  rows += row(3, "0", "the later row 3");  // the last of a number counts
  rows += row(13, "1", "beyond the event");
  const std::string dialogue = Dialogue(rows);
  PrincessEventMgr* event = OpenEvent(&dialogue);
  Frames(1);
  std::vector<std::string> played;
  for (const PrincessEvenItem& line : event->eventItem) {
    played.push_back(std::to_string(line.id) + ":" + std::to_string(line.dir) + ":" + line.dialog);
  }
  EXPECT_EQ(played, (std::vector<std::string>{"1:1:line 1", "3:0:the later row 3", "4:0:",
                                              "8:0:line 8", "9:1:line 9", "10:0:line 10",
                                              "11:1:line 11", "12:0:line 12"}));
  EXPECT_TRUE(eng::Log::Contains("Dialog_2 names the speech box \"x\""));
  EXPECT_TRUE(eng::Log::Contains("Dialog_5 names the speech box \"2\""));
  EXPECT_TRUE(eng::Log::Contains("Dialog_7 names the speech box \"(none)\""));
  // The missing row is played as an empty line in the hero's box.
  Run(1.0 + 1.1 + 0.2);
  EXPECT_SCRIPT("click Bn_DialogNext_1\nwait 1.3\nclick Bn_DialogNext_0\nwait 1.3\n");
  EXPECT_TRUE(Shown("Bn_DialogNext_0"));
  EXPECT_EQ(Text("Label_DialogText_0"), "");
}

TEST_F(PrincessEventTest, ADialogueThatDoesNotParseGoesBackToTheLobbyNotTaken) {
  const std::string broken = "<?xml version=\"1.0\"?>\n<rows><Dialog_1 Dir=\"0\" Text=\"Hi\"";
  OpenEvent(&broken);
  ASSERT_TRUE(RunUntil([&] { return engine.GetScenes().ActiveName() == kIntroSceneName; }, 0.6));
  EXPECT_EQ(Store().GetInt("GetClearReward_3"), 0);
  EXPECT_TRUE(eng::Log::Contains("the dialogue document does not read"));
}

TEST_F(PrincessEventTest, AnEventLeftEarlyWaitsAgainAtTheNextLobbyVisit) {
  for (const int stage : {12, 27, 81, 136}) keys::StageKey(stage).Set(1);
  for (const int g : {0, 1, 2}) keys::GetClearRewardKey(g).Set(1);
  EnterLobby();
  EXPECT_SCRIPT("click Bn_PrincessPost\nuntil scene Princess_Event 1\nwait 3\n");
  EnterLobby();  // left before the end
  EXPECT_TRUE(Active("Bn_PrincessPost"));
  EXPECT_EQ(Store().GetInt("GetClearReward_3"), 0);

  EXPECT_SCRIPT("click Bn_PrincessPost\nuntil scene Princess_Event 1\n");
  for (const Line& line : ShippedDialogue()) {
    EXPECT_SCRIPT("until active Bn_DialogNext_" + std::to_string(line.dir) +
                  " 3\nclick Bn_DialogNext_" + std::to_string(line.dir) + "\nframes 1\n");
  }
  EXPECT_SCRIPT("until scene Intro 6\nframes 3\nexpect inactive Bn_PrincessPost\n"
                "expect pref GetClearReward_3 1\n");
}

}  // namespace
}  // namespace qm::test
