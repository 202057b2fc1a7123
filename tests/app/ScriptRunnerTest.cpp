// The script driver against a running engine: every command, the statuses of its failures,
// waits against the time scale, and output that carries only what `print` writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestScenes.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace qm::test {
namespace {

// Drives the script runner against a live engine that holds the test scenes, without the
// application around it. The fixture starts an engine with the menu scene already in place, and
// its Run parses a text, executes it and returns the outcome with its status, line and message.
// Time moves only when the runner asks for a frame, each one sixtieth of a second, so waits can be
// checked by counting frames. The engine lives on between calls of Run within a test; a test that
// needs a clean state calls Start again.
constexpr double kFrame = 1.0 / 60;

// Draws nothing but says it can, and saves a marker file as its screenshot.
class FakeRenderer final : public eng::RenderBackend {
 public:
  const char* Name() const override { return "fake"; }
  bool CanRender() const override { return true; }
  void Present(const eng::SceneTree&) override {}
  bool SaveScreenshot(const std::filesystem::path& file, std::string*) override {
    // Any file will do, since the test only asks whether it exists. The error text is left alone
    // because success is reported every time.
    std::ofstream(file) << "png";
    return true;
  }
};

// Keeps the pointer events each frame receives.
class PointerRecorder : public eng::Behaviour {
 public:
  // Borrowed from the test, which must set it before the next frame and keep the vector alive
  // while frames run.
  std::vector<eng::PointerEvent>* _seen = nullptr;
  // Appends and never clears, so events from several frames add up in the order they came.
  void Update() override {
    for (const auto& e : eng::Engine::Current().GetInput().Pointer()) _seen->push_back(e);
  }
};

class ScriptDriver : public ::testing::Test {
 protected:
  // Capturing is switched on before Start, so the line about the menu scene being loaded is among
  // those that a log expectation can find.
  void SetUp() override {
    eng::Log::SetQuiet(true);
    eng::Log::SetCapture(true);
    Start(eng::EngineSetup{});
  }
  void TearDown() override { eng::Log::SetQuiet(false); }

  // The old engine is destroyed before the new one is built; assigning alone would have both alive
  // for a moment, while code such as PointerRecorder asks for the current engine. Load only
  // requests the scene, so ApplyPending puts it in place without spending a frame, and the frame
  // count still starts at 0.
  void Start(eng::EngineSetup setup) {
    engine.reset();
    engine = std::make_unique<eng::Engine>(std::move(setup));
    RegisterTestScenes(engine->GetScenes());
    engine->GetScenes().Load("Menu");
    engine->GetScenes().ApplyPending(engine->Tree());
  }

  // Parses and runs the whole script; the parse must succeed.
  ScriptRunner::Outcome Run(const std::string& text) {
    Script script;
    // A parse error marks the test as failed but does not stop it, so the message appears along
    // with whatever follows.
    const auto parsed = Script::Parse(text, script);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    out.str("");
    err.str("");
    // The runner does not know how time passes: it calls this function whenever it needs a frame
    // and gets back the frame's length in seconds.
    ScriptRunner runner(
        script, "test.qms", *engine,
        [this] {
          engine->Frame(kFrame);
          return kFrame;
        },
        out, err);
    // The leading commands run first, and the rest only if they succeeded, so the outcome returned
    // belongs to the first failure.
    auto outcome = runner.RunLeading();
    if (outcome.status == ExitStatus::Ok) outcome = runner.RunRest();
    return outcome;
  }

  long long Frames() const { return engine->GetTime().frameCount; }
  // The name must belong to an object with a label, because neither lookup is checked for null.
  std::string Text(const char* name) const {
    return engine->Tree().FindAny(name)->GetComponent<eng::Label>()->Text();
  }

  std::unique_ptr<eng::Engine> engine;
  std::ostringstream out, err;
};

TEST_F(ScriptDriver, AClickShowsWhatItStartsOnlyAfterItsWait) {
  // The handler runs at once, but what it starts shows from a later frame on.
  auto early = Run("click Bn_Go\nexpect text Label_Status Done\n");
  EXPECT_EQ(early.status, ExitStatus::ExpectFailed);
  EXPECT_EQ(early.line, 2);

  // The first script has already clicked the button, so a fresh engine is needed to see the label
  // at Ready again.
  Start(eng::EngineSetup{});
  auto waited = Run("click Bn_Go\nexpect text Label_Status Ready\nuntil text Label_Status Done\n");
  EXPECT_EQ(waited.status, ExitStatus::Ok) << waited.message;
  // The change takes 0.5 s, which is 30 frames at 60 a second; one frame either way is allowed.
  EXPECT_NEAR(static_cast<double>(Frames()), 0.5 / kFrame, 1.0);
}

TEST_F(ScriptDriver, UntilReturnsAtOnceWhenItAlreadyHolds) {
  for (const char* line : {"until scene Menu", "until active Box", "until text Label_Status Ready",
                           "until shown Label_Lines"}) {
    EXPECT_EQ(Run(line).status, ExitStatus::Ok) << line;
    // A condition that already holds must not use up a frame, or scripts would shift in time with
    // each until.
    EXPECT_EQ(Frames(), 0) << line;
  }
}

// A number at the end sets the limit in seconds; without one it is 30. At 60 frames a second, 2 s
// make 120 frames, 0.5 s make 30, and 30 s make 1800.
TEST_F(ScriptDriver, UntilFailsAfterItsTimeOfFrames) {
  struct Case {
    const char* script;
    double seconds;
    const char* seen;
  } cases[] = {
      {"until active Panel_Hidden 2", 2, "'Panel_Hidden' exists but is not active"},
      {"until scene Second 0.5", 0.5, "the active scene is 'Menu'"},
      {"until text Label_Status Done", 30, "the label shows \"Ready\""},
      {"until shown Label_Key", 30, "the label shows \"\""},
      {"until active Nobody", 30, "there is no object named 'Nobody'"},
  };
  for (const auto& c : cases) {
    Start(eng::EngineSetup{});
    auto outcome = Run(std::string("frames 1\n") + c.script);
    EXPECT_EQ(outcome.status, ExitStatus::ExpectFailed) << c.script;
    EXPECT_EQ(outcome.line, 2);
    EXPECT_NEAR(static_cast<double>(Frames() - 1), c.seconds / kFrame, 1.0) << c.script;
    EXPECT_NE(outcome.message.find(c.seen), std::string::npos) << outcome.message;
    EXPECT_NE(err.str().find("test.qms:2: "), std::string::npos) << err.str();
  }
}

TEST_F(ScriptDriver, WaitCountsUnscaledTimeWhileTheGameIsPaused) {
  auto outcome = Run("click Bn_Pause\nwait 1\nframes 3\n");
  ASSERT_EQ(outcome.status, ExitStatus::Ok) << outcome.message;
  // The click itself takes no frame: 1 s of waiting makes 60, and three more make 63. Game time
  // stays at 0, so a wait that counted it would never finish.
  EXPECT_EQ(Frames(), 63);
  EXPECT_NEAR(engine->GetTime().unscaledTime, 63 * kFrame, 1e-9);
  EXPECT_EQ(engine->GetTime().gameTime, 0);
}

TEST_F(ScriptDriver, ClickAndPressReachTheFirstActiveObjectOnly) {
  // A press alone raises only the first counter, while a click counts as a press and a click: 1
  // and 0 become 2 and 1.
  EXPECT_EQ(Run("press Bn_Counter").status, ExitStatus::Ok);
  EXPECT_EQ(Text("Bn_Counter"), "pressed 1, clicked 0");
  EXPECT_EQ(Run("click Bn_Counter").status, ExitStatus::Ok);
  EXPECT_EQ(Text("Bn_Counter"), "pressed 2, clicked 1");

  // A disabled button ignores the input; that is not a script error.
  EXPECT_EQ(Run("click Bn_Off\npress Bn_Off").status, ExitStatus::Ok);
  EXPECT_EQ(Text("Bn_Off"), "");

  // Panel_Hidden and Label_Inside do exist, but one is inactive and the other lies under an
  // inactive parent. For these commands that is the same as no object at all: a mistake in the
  // script.
  for (const char* line : {"click Nobody", "press Panel_Hidden", "click Label_Inside",
                           "type Nobody x", "print text Label_Inside"}) {
    auto outcome = Run(line);
    EXPECT_EQ(outcome.status, ExitStatus::Malformed) << line;
  }
}

TEST_F(ScriptDriver, BackKeyGoesDownAndUpWithinOneFrame) {
  // After three frames a single key command has still counted once, so the key is not left held
  // down. A second one counts again.
  auto outcome = Run("key back\nframes 3\nexpect text Label_Key back 1\nkey back\nframes 1\n");
  EXPECT_EQ(outcome.status, ExitStatus::Ok) << outcome.message;
  EXPECT_EQ(Text("Label_Key"), "back 2");
}

TEST_F(ScriptDriver, ArrowKeysGoDownAndUpWithinOneFrame) {
  // The right and left keys are given together and share a frame, since only a repeat of the same
  // key has to wait.
  auto outcome = Run("key left\nframes 1\nkey right\nkey left\nframes 2\n");
  EXPECT_EQ(outcome.status, ExitStatus::Ok) << outcome.message;
  EXPECT_EQ(Text("Label_Arrows"), "left 2 right 1");
  EXPECT_EQ(Text("Label_Key"), "");
}

// A frame takes one press of each key, and no press is lost: once frames run, a key given
// while another waits runs a frame first; before that, the engine presses it a frame later.
TEST_F(ScriptDriver, KeysGivenOneAfterAnotherEachCount) {
  const long long before = Frames();
  // The first frame is the script's own. The second and third left each run a frame to deliver the
  // press still waiting, and the closing command delivers the last one: four frames for three
  // presses.
  auto outcome = Run("frames 1\nkey left\nkey left\nkey left\nframes 1\n");
  EXPECT_EQ(outcome.status, ExitStatus::Ok) << outcome.message;
  EXPECT_EQ(Text("Label_Arrows"), "left 3 right 0");
  EXPECT_EQ(Frames() - before, 4);

  Start(eng::EngineSetup{});
  // No frame has run yet, so the keys queue up. The first frame takes one left and the right; the
  // second left has to wait for the next frame, which makes the count 2.
  outcome = Run("key left\nkey right\nkey left\nframes 1\nexpect text Label_Arrows left 1 right 1\n"
                "frames 1\n");
  EXPECT_EQ(outcome.status, ExitStatus::Ok) << outcome.message;
  EXPECT_EQ(Text("Label_Arrows"), "left 2 right 1");
}

// The keyboard's Escape is a key of its own: only the window reports it as the back key too.
TEST_F(ScriptDriver, KeyboardKeysAreNotTheBackKey) {
  // None of the three keyboard keys moves the counter, so the single count comes from the back
  // command alone.
  auto outcome = Run("key escape\nkey p\nkey space\nframes 3\nkey back\nframes 1\n");
  EXPECT_EQ(outcome.status, ExitStatus::Ok) << outcome.message;
  EXPECT_EQ(Text("Label_Key"), "back 1");
}

TEST_F(ScriptDriver, TypeSetsTheInputValue) {
  // Everything after the object's name is the value, spaces included.
  EXPECT_EQ(Run("type Input_Name Kim Min Ji").status, ExitStatus::Ok);
  EXPECT_EQ(engine->Tree().Find("Input_Name")->GetComponent<eng::TextInput>()->Value(),
            "Kim Min Ji");
  // A label exists under this name but has no text input, which makes the command itself wrong.
  EXPECT_EQ(Run("type Label_Status x").status, ExitStatus::Malformed);
}

// Numbers come back in short form, 0.15 and not a longer expansion, and 1 without decimals. In
// strings a space at the end is kept, backslash and n become a line break, and a doubled backslash
// becomes one.
TEST_F(ScriptDriver, PrefsAreWrittenAndComparedAsText) {
  struct Case {
    const char* set;
    const char* text;
  } cases[] = {
      {"set pref K int -5", "-5"},
      {"set pref K float 0.5", "0.5"},
      {"set pref K float 1", "1"},
      {"set pref K float 0.15", "0.15"},
      {"set pref K string two words ", "two words "},
      {"set pref K string a\\nb\\\\c", "a\nb\\c"},
      {"set pref K string", ""},
  };
  // All cases write the same key in one engine, so each also replaces the value, and often the
  // type, left by the case before.
  for (const auto& c : cases) {
    ASSERT_EQ(Run(c.set).status, ExitStatus::Ok) << c.set;
    EXPECT_EQ(engine->GetStore().TextOf("K"), c.text) << c.set;
  }
  // A later set replaces a value of another type.
  EXPECT_EQ(Run("set pref K int 7\nexpect pref K 7").status, ExitStatus::Ok);
  EXPECT_EQ(engine->GetStore().GetInt("K"), 7);

  EXPECT_EQ(Run("expect pref K 8").status, ExitStatus::ExpectFailed);
  EXPECT_EQ(Run("expect nopref Absent").status, ExitStatus::Ok);
  EXPECT_EQ(Run("expect nopref K").status, ExitStatus::ExpectFailed);
  // A missing key is not read as zero: the expectation fails, and asking for the key does not
  // create it.
  EXPECT_EQ(Run("expect pref Absent 0").status, ExitStatus::ExpectFailed);
  EXPECT_FALSE(engine->GetStore().HasKey("Absent"));
}

TEST_F(ScriptDriver, ClockMovesBothWays) {
  const double start = engine->GetClock().NowEpoch();
  ASSERT_EQ(Run("clock +3600").status, ExitStatus::Ok);
  // Neither script runs a frame, so the clock moves by the commands alone and the comparison need
  // not allow for elapsed time.
  EXPECT_DOUBLE_EQ(engine->GetClock().NowEpoch(), start + 3600);
  ASSERT_EQ(Run("clock -86400").status, ExitStatus::Ok);
  EXPECT_DOUBLE_EQ(engine->GetClock().NowEpoch(), start + 3600 - 86400);
}

// The clock stays within the years 1970 to 9999: a move past them is refused (2) and the
// clock keeps its time.
TEST_F(ScriptDriver, ClockMovesStayWithinTheYearsTheGameCanWrite) {
  // Reads the result without checking it, so the texts in the table must be valid times.
  const auto at = [](const char* iso) { return eng::LocalDateTime::ParseIso(iso)->ToEpoch(); };
  struct Case {
    const char* from;
    const char* move;
    ExitStatus status;
  } cases[] = {
      {"2024-02-29T23:59:30", "clock +1e308", ExitStatus::Malformed},
      {"2024-02-29T23:59:30", "clock -1e308", ExitStatus::Malformed},
      {"2024-02-29T23:59:30", "clock +1e12", ExitStatus::Malformed},
      {"1970-01-01T00:00:10", "clock -11", ExitStatus::Malformed},
      {"1970-01-01T00:00:10", "clock -10", ExitStatus::Ok},
      {"9999-12-31T23:59:58", "clock +1", ExitStatus::Ok},
      {"9999-12-31T23:59:58", "clock +2", ExitStatus::Malformed},
  };
  // The cases around the limits differ by one second. From ten seconds into 1970, going back 10
  // reaches the first second and passes, 11 goes beyond it. From 23:59:58 on the last day of 9999,
  // one second forward passes and two would begin the next year.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.move);
    eng::EngineSetup setup;
    setup.clockStart = at(c.from);
    Start(std::move(setup));
    const double before = engine->GetClock().NowEpoch();
    const auto outcome = Run(c.move);
    EXPECT_EQ(outcome.status, c.status);
    if (c.status != ExitStatus::Ok) {
      // Compared exactly: a refused move must leave the clock untouched, not stop it at the limit.
      EXPECT_EQ(engine->GetClock().NowEpoch(), before);
      EXPECT_NE(err.str().find("the wall clock would leave the years 1970 to 9999"),
                std::string::npos)
          << err.str();
    }
  }
}

TEST_F(ScriptDriver, SceneChangesShowAfterTheFrame) {
  // The click only asks for the new scene, so Menu is still active on the next line; the change
  // has taken place once a frame has run.
  EXPECT_EQ(Run("click Bn_Second\nexpect scene Menu\nframes 1\nexpect scene Second\n"
                "expect text Label_Title Second")
                .status,
            ExitStatus::Ok);
  // The engine was not restarted, so this script begins in the scene where the last one ended.
  auto outcome = Run("expect scene Menu");
  EXPECT_EQ(outcome.status, ExitStatus::ExpectFailed);
  EXPECT_NE(outcome.message.find("the active scene is 'Second'"), std::string::npos);
}

// For an absent object, the checks on active, inactive and missing give an answer, pass or fail,
// while pos and text have nothing to compare and count as script mistakes. For the box at 100,
// -50, being off by 0.7 on both axes still passes, and being off by 1 fails.
TEST_F(ScriptDriver, ObjectExpectations) {
  struct Case {
    const char* line;
    ExitStatus status;
  } cases[] = {
      {"expect active Box", ExitStatus::Ok},
      {"expect active Panel_Hidden", ExitStatus::ExpectFailed},
      {"expect active Label_Inside", ExitStatus::ExpectFailed},
      {"expect active Nobody", ExitStatus::ExpectFailed},
      {"expect inactive Panel_Hidden", ExitStatus::Ok},
      {"expect inactive Label_Inside", ExitStatus::Ok},  // hidden by its parent
      {"expect inactive Box", ExitStatus::ExpectFailed},
      {"expect inactive Nobody", ExitStatus::ExpectFailed},
      {"expect missing Nobody", ExitStatus::Ok},
      {"expect missing Panel_Hidden", ExitStatus::ExpectFailed},
      {"expect count Item 2", ExitStatus::Ok},  // one of them hidden
      {"expect count Item 1", ExitStatus::ExpectFailed},
      {"expect count Nobody 0", ExitStatus::Ok},
      {"expect pos Box 100 -50", ExitStatus::Ok},
      {"expect pos Box 100.7 -50.7", ExitStatus::Ok},
      {"expect pos Box 101 -51", ExitStatus::ExpectFailed},
      {"expect pos Nobody 0 0", ExitStatus::Malformed},
      {"expect text Label_Lines [ff0000]one\\ntwo", ExitStatus::Ok},
      {"expect text Label_Lines one\\ntwo", ExitStatus::ExpectFailed},
      {"expect text Label_Key", ExitStatus::Ok},  // an empty label
      {"expect text Label_Inside inside", ExitStatus::ExpectFailed},
      {"expect text Box x", ExitStatus::Malformed},
      {"expect text Nobody x", ExitStatus::Malformed},
  };
  // None of these lines changes the scene or runs a frame, so one engine serves the whole table.
  for (const auto& c : cases) EXPECT_EQ(Run(c.line).status, c.status) << c.line;
}

// The menu's buttons lie on one another: only the topmost takes a touch, and the focus.
TEST_F(ScriptDriver, ExpectFocusNamesTheControlTheRingIsOn) {
  EXPECT_EQ(Run("expect focus Bn_Quit").status, ExitStatus::ExpectFailed);  // no ring yet
  // The tab press takes effect in the frame that follows. The focus then stays where it is for the
  // next script, which names the wrong button on purpose.
  EXPECT_EQ(Run("key tab\nframes 1\nexpect focus Bn_Quit").status, ExitStatus::Ok);
  const auto outcome = Run("expect focus Bn_Go");
  EXPECT_EQ(outcome.status, ExitStatus::ExpectFailed);
  EXPECT_NE(outcome.message.find("the keyboard focus is on 'Bn_Quit'"), std::string::npos);
}

TEST_F(ScriptDriver, ExpectLogSeesLinesWrittenSinceTheRunBegan) {
  // This line was written by Start in SetUp, before the script began, and still counts.
  EXPECT_EQ(Run("expect log Scene 'Menu' loaded").status, ExitStatus::Ok);
  EXPECT_EQ(Run("click Bn_Off\nexpect log ignored: its button is disabled").status, ExitStatus::Ok);
  EXPECT_EQ(Run("expect log nothing like this was written").status, ExitStatus::ExpectFailed);
}

TEST_F(ScriptDriver, PrintWritesExactlyTheValueAndOneLineBreak) {
  auto outcome =
      Run("set pref Lines string x\\ny\nset pref N int 42\n"
          "print text Label_Lines\nprint pref Lines\nprint pref N\nprint pref Absent\n"
          "expect text Label_Status Wrong\n");
  EXPECT_EQ(outcome.status, ExitStatus::ExpectFailed);
  EXPECT_EQ(out.str(), "[ff0000]one\ntwo\nx\ny\n42\n\n");
  EXPECT_EQ(err.str().find("[ff0000]one"), std::string::npos);
  EXPECT_NE(err.str().find("test.qms:7: expect text Label_Status Wrong"), std::string::npos);
}

TEST_F(ScriptDriver, ScreenshotAndTapNeedARenderer) {
  // The engine from SetUp was given no renderer. Both commands are well formed, so they fail with
  // status 1 and not 2.
  for (const char* line : {"screenshot shot.png", "tap Bn_Go"}) {
    auto outcome = Run(line);
    EXPECT_EQ(outcome.status, ExitStatus::ExpectFailed) << line;
    EXPECT_NE(outcome.message.find("rendering is unavailable"), std::string::npos);
  }
  // The name is looked up before the renderer is considered, so a wrong name is reported as a
  // script mistake even here.
  EXPECT_EQ(Run("tap Nobody").status, ExitStatus::Malformed);
}

TEST_F(ScriptDriver, WithARendererTapPressesAndReleasesAtTheCentre) {
  TempFolder folder;
  eng::EngineSetup setup;
  setup.renderer = std::make_unique<FakeRenderer>();
  Start(std::move(setup));
  std::vector<eng::PointerEvent> seen;
  // The recorder can sit on any active object, as it reads the engine's input rather than events
  // meant for the box.
  engine->Tree().Find("Box")->AddComponent<PointerRecorder>()->_seen = &seen;

  const auto shot = folder.Path() / "shot.png";
  // The tap only queues its events; the two frames after it deliver them, and exactly one press
  // and one release must arrive.
  ASSERT_EQ(Run("screenshot " + shot.string() + "\ntap Box\nframes 2").status, ExitStatus::Ok);
  EXPECT_TRUE(std::filesystem::exists(shot));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, eng::PointerEvent::Kind::Down);
  EXPECT_EQ(seen[1].kind, eng::PointerEvent::Kind::Up);
  // The position is the centre of Box, the same 100, -50 that the position expectations use.
  EXPECT_EQ(seen[0].uiPosition, (eng::Vec3{100, -50, 0}));

  auto offScreen = Run("tap Far");
  // The object exists, so this is a failed command and not a malformed one.
  EXPECT_EQ(offScreen.status, ExitStatus::ExpectFailed);
  EXPECT_NE(offScreen.message.find("off screen"), std::string::npos);
}

TEST_F(ScriptDriver, AFailureStopsTheScript) {
  auto outcome = Run("expect active Nobody\nset pref After int 1");
  EXPECT_EQ(outcome.status, ExitStatus::ExpectFailed);
  EXPECT_EQ(outcome.line, 1);
  // The set stands after the failing line, so it must leave no trace in the store.
  EXPECT_FALSE(engine->GetStore().HasKey("After"));
}

}  // namespace
}  // namespace qm::test
