// `tap` and `screenshot` in headless runs: a tap lands where the object is drawn and is
// refused when something drawn above it takes the touch; a screenshot is a real PNG.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "TestScenes.h"
#include "app/GameApp.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/backend/Backends.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"

namespace qm::test {
namespace {

// Seconds of game time that each step of the engine advances.
constexpr double kFrame = 1.0 / 60;

// Builds an engine with a button and, created after it, a 720 by 1280 panel that covers it. Tests
// start with the button covered and must deactivate the panel to reach it.
class TapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetQuiet(true);
    eng::EngineSetup setup;
    setup.renderer = eng::MakeOffscreenRenderer(false);
    engine = std::make_unique<eng::Engine>(std::move(setup));
    eng::SceneTree& tree = engine->Tree();
    counter = tree.Create("Bn_Counter");
    counter->SetLocalPosition({0, -200});
    counter->AddComponent<eng::LayoutRect>(300, 100);
    counter->AddComponent<eng::Button>();
    counter->AddComponent<eng::Label>("");
    counter->AddComponent<InputCounter>();
    panel = tree.Create("Panel_Popup");
    panel->AddComponent<eng::LayoutRect>(720, 1280);
    panel->AddComponent<eng::Sprite>("Backdrop", eng::Color(0, 0, 0, 0.8f));
  }
  void TearDown() override { eng::Log::SetQuiet(false); }

  // Parses the text and runs it with a new runner on the fixture's engine, so scene changes and
  // counts carry over from one call to the next within a test. The commands before the first frame
  // run first, and the rest only if those succeeded.
  ScriptRunner::Outcome Run(const std::string& text) {
    Script script;
    EXPECT_TRUE(Script::Parse(text, script).ok);
    // The runner advances the game only through this callback, which steps one frame and returns
    // the time it took.
    ScriptRunner runner(
        script, "tap.qms", *engine,
        [this] {
          engine->Frame(kFrame);
          return kFrame;
        },
        out, err);
    ScriptRunner::Outcome outcome = runner.RunLeading();
    return outcome.status == ExitStatus::Ok ? runner.RunRest() : outcome;
  }
  // Stays empty until the button receives its first press or click, because InputCounter writes
  // the label only then.
  std::string Counted() const { return counter->GetComponent<eng::Label>()->Text(); }

  std::unique_ptr<eng::Engine> engine;
  eng::SceneObject* counter = nullptr;
  eng::SceneObject* panel = nullptr;
  std::ostringstream out, err;
};

TEST_F(TapTest, ACoveredButtonCannotBeTappedUntilTheCoverGoes) {
  // The `frames 1` after the tap gives the engine a frame in which to deliver the touch.
  auto covered = Run("tap Bn_Counter\nframes 1");
  EXPECT_EQ(covered.status, ExitStatus::ExpectFailed);
  EXPECT_NE(covered.message.find("covered by 'Panel_Popup'"), std::string::npos) << covered.message;
  EXPECT_EQ(Counted(), "");

  panel->SetActive(false);
  EXPECT_EQ(Run("tap Bn_Counter\nframes 1").status, ExitStatus::Ok);
  // Counts of one show that the refused tap left no press behind to be delivered later.
  EXPECT_EQ(Counted(), "pressed 1, clicked 1");
}

TEST_F(TapTest, ATapAimsWhereTheButtonIsDrawnNow) {
  // With the cover gone, the refusal can only come from the button's position.
  panel->SetActive(false);
  counter->SetLocalPosition({1500, -200});  // parked off screen
  auto away = Run("tap Bn_Counter");
  EXPECT_EQ(away.status, ExitStatus::ExpectFailed);
  EXPECT_NE(away.message.find("off screen"), std::string::npos) << away.message;
}

TEST(HeadlessScreenshot, IsAPngOfTheCurrentFrame) {
  eng::Log::SetQuiet(true);
  TempFolder folder;
  const auto shot = folder.Path() / "menu.png";
  const auto script = folder.Write("shot.qms", "frames 2\nscreenshot " + shot.string() + "\n");
  std::ostringstream out, err;
  // Only HOME is answered, so the data folder falls inside the temporary folder and the run leaves
  // the user's own data alone. The lambda refers to `folder`, which is declared before the app and
  // therefore outlives it.
  GameApp app(RegisterTestScenes, HostEnvironment([&](const std::string& name) {
                return name == "HOME" ? std::optional<std::string>(folder.Path().string())
                                      : std::nullopt;
              }));
  app.SetStreams(out, err);
  EXPECT_EQ(app.Run({"--headless", "--scene", "Menu", "--script", script.string()}), 0)
      << err.str();
  std::ifstream png(shot, std::ios::binary);
  // Eight bytes is the length of the PNG signature. If the file is missing the string keeps its
  // zero bytes and the comparison fails.
  std::string magic(8, '\0');
  png.read(magic.data(), 8);
  EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
  eng::Log::SetQuiet(false);
}

}  // namespace
}  // namespace qm::test
