// The mini-game menu in the real lobby: its opener, the two games opened over it, the back key
// through menu, games and play, the prizes through the lobby's bounded gold, and leaving the
// lobby in the middle of a card game.
#include <limits>

#include "engine/backend/Backends.h"
#include "engine/core/SceneManager.h"
#include "game/scenes/LobbyLayout.h"
#include "game/scenes/LobbyScene.h"
#include "tests/game/minigames/MiniGameFixture.h"

namespace qm::test {
namespace {

using namespace eng;

// Drawn offscreen, so that scripts tap what a player sees.
class MiniGameTapTest : public MiniGameTest {
 protected:
  MiniGameTapTest() : MiniGameTest(MakeOffscreenRenderer(false)) {}
};

TEST_F(MiniGameTapTest, TheOpenerGlidesTheMenuInAndItsCloseControlGlidesItOut) {
  EnterLobby();
  EXPECT_EQ(Any("Bn_Open_MiniGame")->LocalPosition(),
            lobbyscene::FeatureSlotAt(lobbyscene::FeatureSlot::MiniGame));
  EXPECT_EQ(Text("Label_Bn_Open_MiniGame"), "Games");
  EXPECT_SCRIPT(
      "expect pos Panel_MiniGame -4000 0\n"
      "tap Bn_Open_MiniGame\n"
      "wait 1.2\n"
      "expect pos Panel_MiniGame 0 0\n"
      "expect inactive Panel_MiniGame0\n"
      "expect inactive Panel_MiniGame1\n");
  EXPECT_EQ(KeyState(), State::MiniGame);
  EXPECT_SCRIPT("tap Bn_CloseMiniGame\nwait 1.2\nexpect pos Panel_MiniGame -4000 0\n");
  EXPECT_EQ(KeyState(), State::Main);
}

TEST_F(MiniGameTapTest, TheBackKeyClosesEachGameThenTheMenuAndWaitsWhileAGameRuns) {
  OpenMenu();
  EXPECT_SCRIPT("tap Bn_MiniGame0\nframes 1\nexpect active Panel_MiniGame0\n");
  EXPECT_EQ(KeyState(), State::MiniGame0);
  EXPECT_SCRIPT("tap Bn_StartMiniGame0\n");
  Back();
  EXPECT_EQ(KeyState(), State::MiniGamePlay);
  EXPECT_TRUE(Active("Panel_MiniGame0"));
  Tapping().StartCoroutine(Tapping().HeroDeath());
  Run(3.2);
  EXPECT_EQ(KeyState(), State::MiniGame0);
  Back();
  EXPECT_FALSE(Active("Panel_MiniGame0"));
  EXPECT_EQ(KeyState(), State::MiniGame);

  EXPECT_SCRIPT("tap Bn_MiniGame1\nframes 1\nexpect pos Panel_MiniGame1 0 0\n");
  EXPECT_EQ(KeyState(), State::MiniGame1);
  EXPECT_SCRIPT("tap Bn_PlayMiniGame1\n");
  Back();
  EXPECT_EQ(KeyState(), State::MiniGamePlay);
  EXPECT_TRUE(Active("Panel_MiniGame1"));
  Cards()._leftTime = 0.1f;
  Run(4);
  EXPECT_EQ(KeyState(), State::MiniGame1);
  Back();  // by the close control's own click actions
  EXPECT_FALSE(Active("Panel_MiniGame1"));
  EXPECT_FALSE(Active("Block_MiniGame1"));
  EXPECT_EQ(Any("Panel_MiniGame1")->LocalPosition(), Vec3(1500, 0, 0));
  EXPECT_EQ(KeyState(), State::MiniGame);

  Back();
  EXPECT_EQ(KeyState(), State::Main);
  EXPECT_SCRIPT("wait 1.2\nexpect pos Panel_MiniGame -4000 0\n");
  Back();  // the bare lobby: the pause panel
  EXPECT_EQ(KeyState(), State::Quit);
}

TEST_F(MiniGameTest, PrizesGoThroughTheLobbysBoundedGold) {
  constexpr int kMax = std::numeric_limits<int>::max();
  Store().SetInt("MyGold", kMax - 2);
  OpenCards();
  EXPECT_SCRIPT("click Bn_PlayMiniGame1\n");
  ClearBoard();
  Run(0.4);
  Cards()._leftTime = 0.1f;
  Run(1);
  EXPECT_EQ(Gold(), kMax);
  EXPECT_EQ(IntroMgr::_introMgr->_myGold, kMax);
  EXPECT_EQ(Text("Label_MyGold"), "2,147,483,647");

  EXPECT_SCRIPT("click Bn_CloseMiniGame1\nclick Bn_MiniGame0\nframes 1\nclick Bn_StartMiniGame0\n");
  Tapping()._monDeathCount = 5;
  Tapping().StartCoroutine(Tapping().HeroDeath());
  Run(1.2);
  EXPECT_EQ(Gold(), kMax);
  EXPECT_EQ(Text("Label_MyGold"), "2,147,483,647");
}

TEST_F(MiniGameTest, LeavingTheLobbyDuringACardGameStopsItWithNothingPaid) {
  Store().SetInt("MyGold", 7);
  OpenCards();
  EXPECT_SCRIPT("click Bn_PlayMiniGame1\n");
  ClearBoard();  // a new board is on its way
  const auto pairs = PlacesByPair();
  engine.GetScenes().Load(kIntroSceneName);
  Frames(1);
  Run(45);
  EXPECT_EQ(Gold(), 7);
  EXPECT_EQ(Text("Label_MyGold"), "7");
  EXPECT_FALSE(Active("Panel_MiniGame1"));
  EXPECT_TRUE(tree.FindAllWithTag(MatchCard::kTag).empty());
}

}  // namespace
}  // namespace qm::test
