// The scene loader: nothing happens while it is disabled; enabled, it waits its delay in game
// time and then changes the scene.
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/core/PreLoading.h"
#include "tests/game/core/CoreFixture.h"

namespace qm {
namespace {

using namespace eng;

class PreLoadingTest : public test::CoreTest {
 protected:
  PreLoadingTest() {
    // The scene is built by this function when it is loaded, and the loader is switched off within
    // it, so a test can change its name or delay before the wait begins.
    engine.GetScenes().Register("Lobby", [](SceneTree& t) {
      auto* loader = t.Create("PreLoading")->AddComponent<PreLoading>();
      loader->_sceneName = "Battle";
      loader->_delayTime = 1.0f;
      loader->SetEnabled(false);
    });
    engine.GetScenes().Register("Battle", [](SceneTree& t) { t.Create("Battlefield"); });
    engine.GetScenes().Load("Lobby");
    Frames(1);
  }
  PreLoading* Loader() { return tree.Find("PreLoading")->GetComponent<PreLoading>(); }
  // A frame counts as 0.02 seconds. The added 0.5 rounds to the nearest frame before the cast
  // truncates, so 0.9 seconds gives 45 frames even if the division falls slightly short.
  void Run(double seconds) { Frames(static_cast<int>(seconds / 0.02 + 0.5)); }
  std::string Active() { return Scenes::ActiveName(); }
};

TEST_F(PreLoadingTest, DisabledLoaderNeverLoads) {
  Run(3);
  EXPECT_EQ(Active(), "Lobby");
}

TEST_F(PreLoadingTest, EnabledLoaderWaitsItsDelayThenLoads) {
  Loader()->SetEnabled(true);
  // The checks bracket the delay of 1.0: still waiting after 0.9, loaded by 1.1.
  Run(0.9);
  EXPECT_EQ(Active(), "Lobby");
  Run(0.2);
  EXPECT_EQ(Active(), "Battle");
  EXPECT_NE(tree.Find("Battlefield"), nullptr);
}

TEST_F(PreLoadingTest, DelayIsGameTimeAndStandsStillWhilePaused) {
  Loader()->SetEnabled(true);
  // One frame with time running lets the wait begin before time stops.
  Frames(1);
  Time::SetTimeScale(0);
  Run(3);
  EXPECT_EQ(Active(), "Lobby");
  Time::SetTimeScale(1);
  Run(1.1);
  EXPECT_EQ(Active(), "Battle");
}

TEST_F(PreLoadingTest, LoaderThatSurvivesTheChangeLogsTheLoadedScene) {
  PreLoading* loader = Loader();
  // Without this the loader would go with the Lobby scene, and the pointer taken above would
  // dangle when read after the change.
  loader->Object()->MarkPersistent();
  loader->_delayTime = 0;
  loader->SetEnabled(true);
  Frames(3);
  EXPECT_EQ(Active(), "Battle");
  ASSERT_TRUE(loader->async);
  EXPECT_TRUE(loader->async->isDone);
  EXPECT_TRUE(Log::Contains("Scene loaded: Battle"));
}

TEST_F(PreLoadingTest, UnknownSceneKeepsTheCurrentOne) {
  Loader()->_sceneName = "Nowhere";
  Loader()->SetEnabled(true);
  Run(2);
  EXPECT_EQ(Active(), "Lobby");
  // The loader can still be looked up because its scene was never left; a refused load leaves no
  // operation behind.
  EXPECT_EQ(Loader()->async, nullptr);
  EXPECT_TRUE(Log::Contains("'Nowhere' is not registered"));
}

}  // namespace
}  // namespace qm
