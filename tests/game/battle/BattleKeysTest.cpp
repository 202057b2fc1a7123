// Keys 1 to 4 answer with the button at that place on screen, exactly as a touch would.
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

}  // namespace
}  // namespace qm::test
