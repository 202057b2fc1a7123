// A store the battle cannot be played from (a restore or an old version can leave anything
// there) is refused whole: one log line, no question, and the way back to the lobby.
#include <map>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "game/core/PreLoading.h"
#include "game/util/BN_SendMessageWithInt.h"

namespace qm::test {
namespace {

TEST(BattleInput, UnplayableStoredValuesSendThePlayerToTheLobby) {
  struct Case {
    const char* what;
    BattleSetup setup;
  } cases[] = {
      {"hero 9", {.hero = 9}},
      {"hero -1", {.hero = -1}},
      {"stage 137", {.stage = 137, .minWord = 680, .maxWord = 684}},
      {"stage -1", {.stage = -1, .minWord = 0, .maxWord = 4}},
      {"stage 99999", {.stage = 99999, .minWord = 0, .maxWord = 4}},
      {"stage 100004", {.stage = 100004, .minWord = 0, .maxWord = 4}},
      {"dungeon flag on an ordinary stage", {.stage = 5, .dungeonFlag = true}},
      {"ordinary flag on a dungeon", {.stage = 100000, .dungeonFlag = false}},
      {"range past the last word", {.stage = 136, .minWord = 681, .maxWord = 685}},
      {"range below the first word", {.minWord = -1, .maxWord = 3}},
      {"range of one word", {.minWord = 3, .maxWord = 3}},
      {"range upside down", {.minWord = 4, .maxWord = 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BattleRun run;
    run.Open(c.setup);
    run.Frame();
    EXPECT_TRUE(eng::Log::Contains("Battle refused")) << c.what;
    EXPECT_TRUE(run.tree.FindAny("PreLoading_Intro")->GetComponent<PreLoading>()->Enabled());
    run.Advance(3.0);  // past the time of the first question
    EXPECT_EQ(eng::Scenes::ActiveName(), "Intro");
    EXPECT_EQ(BattleRun::LoadsOf("Intro"), 1);
  }
}

TEST(BattleInput, AWordRangeInsideTheListIsPlayed) {
  // The neighbourhood of the last word stays inside the list: the range may end there.
  BattleRun run;
  run.Open({.stage = 136, .minWord = 683, .maxWord = 684});
  run.UntilQuestion();
  EXPECT_FALSE(eng::Log::Contains("Battle refused"));
  EXPECT_EQ(eng::Scenes::ActiveName(), "Main");
}

// Ids below 140 are answered by their romanization, the others by their meaning: on either
// side of the boundary the wrong answers are neighbours of the same kind. In a range of two
// words the questions alternate, so two questions ask both.
TEST(BattleInput, WrongAnswersAtTheBoundaryAreOfTheQuestionsKind) {
  const std::map<int, std::vector<int>> expected = {
      {138, {138, 137, 136, 139}},
      {139, {139, 138, 137, 136}},
      {140, {140, 141, 142, 143}},
      {141, {141, 142, 143, 144}},
  };
  for (const auto& [stage, first] : {std::pair{27, 138}, std::pair{28, 140}}) {
    SCOPED_TRACE(first);
    BattleRun run;
    run.Open({.stage = stage, .minWord = first, .maxWord = first + 1});
    run.Frame();
    ASSERT_FALSE(eng::Log::Contains("Battle refused"));
    std::map<int, std::vector<int>> shown;
    for (int question = 0; question < 2; ++question) {
      run.UntilQuestion();
      std::vector<int>& ids = shown[run.Battle()._correctAnswer];
      for (int b = 0; b < 4; ++b) {
        eng::SceneObject* bn = run.tree.FindAny("Bn_Ex" + std::to_string(b));
        ids.push_back(bn->GetComponent<BN_SendMessageWithInt>()->_value);
      }
      run.Click("Bn_Ex0");
      ASSERT_TRUE(run.TimeUntil([&] { return !run.Battle()._isWait; }, 1));
    }
    EXPECT_EQ(shown, (std::map<int, std::vector<int>>{{first, expected.at(first)},
                                                      {first + 1, expected.at(first + 1)}}));
  }
}

}  // namespace
}  // namespace qm::test
