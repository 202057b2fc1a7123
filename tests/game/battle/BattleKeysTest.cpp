// The desktop keyboard in the battle: keys 1 to 4 answer with the button at that place on
// screen, exactly as a touch would; Escape and P pause and resume on every platform, and
// Escape closes the rating prompt and the next stage's word panel. A window left during the
// fight pauses it.
#include <gtest/gtest.h>

#include "game/battle/AnswerKeys.h"
#include "tests/game/battle/BattleFixture.h"

namespace qm::test {
namespace {

constexpr eng::Key kKeys[4] = {eng::Key::Alpha1, eng::Key::Alpha2, eng::Key::Alpha3,
                               eng::Key::Alpha4};

class BattleKeys : public BattleTest {
 protected:
  // The place (0 = top) of answer button `index` in this question's shuffle.
  int PlaceOf(int index) {
    const auto places = AnswerKeys::ButtonsByPlace();
    for (int p = 0; p < 4; ++p) {
      if (places[p] && places[p]->Name() == "Bn_Ex" + std::to_string(index)) return p;
    }
    ADD_FAILURE() << "Bn_Ex" << index << " has no place";
    return 0;
  }
  void Press(int place) {
    engine.GetInput().QueueKeyPress(kKeys[place]);
    Frame();
  }
};

TEST_F(BattleKeys, AKeyAnswersWithTheButtonAtItsPlaceNotItsIndex) {
  Open({});
  for (int question = 0; question < 6; ++question) {
    UntilQuestion();
    // Alternate right and wrong answers, through whichever place the buttons were dealt to.
    const int button = question % 2;
    const int place = PlaceOf(button);
    Press(place);
    EXPECT_FALSE(Battle()._isWait);
    EXPECT_EQ(Text("Label_Judgment"), button == 0 ? "[00ff00]Correct" : "[ff0000]Wrong");
    if (Battle()._gameState != SystemMgr::GameState::Battle) break;
  }
}

TEST_F(BattleKeys, KeysDoNothingWhileNoAnswerIsAwaitedOrAPanelCoversTheButtons) {
  Open({});
  Advance(1.0);  // the opening: no question yet
  for (int p = 0; p < 4; ++p) Press(p);
  EXPECT_EQ(Battle()._questionCount, 0);
  EXPECT_EQ(Text("Label_Judgment"), "");

  UntilQuestion();
  Click("Bn_Pause");
  ASSERT_TRUE(TimeUntil([] { return eng::Time::TimeScale() == 0; }, 2));
  Advance(1.5);  // the pause panel has slid over the buttons
  for (int p = 0; p < 4; ++p) Press(p);
  EXPECT_TRUE(Battle()._isWait) << "a key answered during the pause";
  EXPECT_EQ(Text("Label_Judgment"), "");
}

// Escape and P press the pause control during the fight and the resume control while paused,
// on every platform; in the window Escape is also the back key, which acts on Android: one
// press still pauses or resumes once.
TEST(BattleKeyboard, EscapeAndPPauseAndResumeOnEveryPlatform) {
  struct Case {
    const char* platform;
    const char* key;
  } cases[] = {{"Linux", "escape"}, {"Linux", "p"},      {"IPhonePlayer", "p"},
               {"Android", "p"},    {"Android", "window escape"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platform << " " << c.key);
    BattleRun run;
    run.Open({.platform = c.platform});
    run.UntilQuestion();
    const auto press = [&] {
      if (c.key == std::string("window escape")) {
        run.WindowEscape();
      } else {
        run.Press(c.key == std::string("p") ? eng::Key::P : eng::Key::Escape);
      }
    };
    press();
    run.Advance(1.5);
    EXPECT_EQ(eng::Time::TimeScale(), 0);
    EXPECT_TRUE(run.At("Panel_Pause", {0, 0}));
    press();
    run.Advance(1.5);
    EXPECT_EQ(eng::Time::TimeScale(), 1) << "resumed, and not paused again";
    EXPECT_TRUE(run.At("Panel_Pause", {1500, 0}));
    EXPECT_TRUE(run.Battle()._isWait || run.Battle()._questionCount >= 1);
  }
}

TEST_F(BattleKeys, EscapeClosesTheRatingPromptAndTheNextStagePanel) {
  Open({.stage = 3, .energy = 5});
  WinStage();
  Advance(2.5);
  ASSERT_TRUE(At("Panel_RatePopup", {0, 0}));
  BattleRun::Press(eng::Key::Escape);
  Advance(1.5);
  EXPECT_TRUE(At("Panel_RatePopup", {-1500, 0}));
  EXPECT_EQ(eng::Time::TimeScale(), 1);

  Click("Bn_GoNext");
  Advance(1.5);
  ASSERT_TRUE(At("Panel_NextStageInfo", {0, 0}));
  BattleRun::Press(eng::Key::Escape);
  Advance(1.5);
  EXPECT_TRUE(At("Panel_NextStageInfo", {0, -1500}));
  // On the bare result screen the keyboard has nothing to do: it does not pause.
  BattleRun::Press(eng::Key::Escape);
  BattleRun::Press(eng::Key::P);
  Advance(1.5);
  EXPECT_EQ(eng::Time::TimeScale(), 1);
  EXPECT_FALSE(At("Panel_Pause", {0, 0}));
  EXPECT_EQ(Pref("UserAp"), 5);
}

// A desktop window hidden, minimised or left during the fight pauses it as the pause control
// would, and it stays paused until the player resumes.
TEST_F(BattleKeys, AWindowLeftDuringTheFightPausesIt) {
  Open({});
  UntilQuestion();
  engine.SetFocus(false);
  Advance(15.0);
  EXPECT_EQ(eng::Time::TimeScale(), 0);
  EXPECT_TRUE(At("Panel_Pause", {0, 0}));
  EXPECT_EQ(Battle()._stageDamageCount, 0) << "no blow was taken unseen";
  engine.SetFocus(true);
  Advance(2.0);
  EXPECT_EQ(eng::Time::TimeScale(), 0) << "coming back does not resume by itself";
  Click("Bn_PanelPause_Close");
  EXPECT_EQ(eng::Time::TimeScale(), 1);
  EXPECT_TRUE(Battle()._isWait);
}

TEST_F(BattleKeys, AWindowLeftOnTheResultScreenChangesNothing) {
  Open({.energy = 5});
  WinStage();
  Advance(1.5);
  engine.SetFocus(false);
  Advance(1.5);
  EXPECT_EQ(eng::Time::TimeScale(), 1);
  EXPECT_FALSE(At("Panel_Pause", {0, 0}));
  engine.SetFocus(true);
  Click("Bn_Retry");
  Advance(1.0);
  EXPECT_EQ(LoadsOf("Main"), 2);
}

}  // namespace
}  // namespace qm::test
