// Leaving the battle cleanly: a departure drops a pause that has not taken effect yet and pays
// an earned doubled gold first; the next stage is offered only where there is one to play; the
// pause panel leads back to the lobby; and a battle under a full-screen ad waits for it.
#include <string>

#include "BattleFixture.h"
#include "engine/services/LocalAdNetwork.h"
#include "game/core/AdMobManager.h"

namespace qm::test {
namespace {

using eng::Time;

class BattleLeaving : public BattleTest {
 protected:
  // Stage 5 won without a blow (360 gold), the result screen in.
  void WinStageFive(int energy = 5) {
    Open({.stage = 5, .energy = energy});
    WinStage();
    Advance(1.5);
  }
  bool BannerBShown() {
    const int id = AdMobManager::_adMobManager->bannerViewB;
    return engine.GetAds().Banners().at(id).shown;
  }
};

// The back key on the result screen presses pause; a departure within its 0.3 s used to let
// the pause land after it and freeze the scene loader at a time scale of 0.
TEST(BattleDeparture, ADepartureDropsAPauseThatHasNotTakenEffect) {
  for (const char* departure : {"Bn_GoLobby", "Bn_Retry"}) {
    SCOPED_TRACE(departure);
    BattleRun run;
    run.Open({.energy = 5, .platform = "Android"});
    run.WinStage();
    run.Advance(1.5);
    run.BackKey();  // presses "Bn_Pause"
    run.Advance(0.1);
    run.Click(departure);
    run.Advance(2.0);
    const bool retry = departure == std::string("Bn_Retry");
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(eng::Scenes::ActiveName(), retry ? "Main" : "Intro") << "the scene was left";
    EXPECT_EQ(BattleRun::LoadsOf("Main"), retry ? 2 : 1);
    EXPECT_EQ(run.Pref("UserAp"), retry ? 4 : 5);
  }
}

// A reward the player has earned is paid before the scene is left, however quickly they go.
TEST(BattleDeparture, EarnedDoubledGoldIsPaidOnAQuickExit) {
  for (const char* departure : {"Bn_Retry", "Bn_GoLobby"}) {
    SCOPED_TRACE(departure);
    BattleRun run;
    run.Open({.stage = 5, .energy = 5});
    run.WinStage();
    run.Advance(1.5);
    run.Click("Bn_SeeAdsGoldDouble");
    run.Advance(eng::LocalAdNetwork::kRewardSeconds + 0.1);
    run.Click("Bn_AdClose");
    run.Advance(0.2);
    run.Click(departure);
    EXPECT_EQ(run.Pref("MyGold"), 720) << "paid as the scene is left";
    EXPECT_EQ(run.Text("Label_GoldReward"), "360 (+360)");
    run.Advance(2.0);
    EXPECT_EQ(run.Pref("MyGold"), 720) << "paid once";
    // Paid before the departure's own writes.
    const auto order = run.WritesOf({"MyGold", "PlayCount"});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], "MyGold");
  }
}

// Next is offered only where the map has a next stage whose group is open: not past stage
// 136 whatever word range was stored, and not into a group still locked behind its price.
TEST(BattleNextStage, OfferedOnlyForAStageThatCanBePlayed) {
  struct Case {
    int stage;
    int maxWord;     // -1: the stage's own range
    int groupLocks;  // "StageGroupLock_0..2" all set to this
    bool offered;
  } cases[] = {
      {136, 683, 1, false},  // an odd stored range on the last stage
      {12, -1, 0, false},    // stage 13 opens group B, still locked
      {12, -1, 1, true},
      {27, -1, 0, false},
      {81, -1, 0, false},
      {81, -1, 1, true},
      {20, -1, 0, true},  // inside a group: no purchase in the way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " locks " << c.groupLocks);
    BattleRun run;
    for (int g = 0; g < 3; ++g) {
      run.engine.GetStore().SetInt(keys::StageGroupLockKey(g).Name(), c.groupLocks);
    }
    BattleSetup setup{.stage = c.stage, .hero = 8, .level = 200, .energy = 5};
    if (c.maxWord >= 0) {
      setup.minWord = stages::StageWords(c.stage).min;
      setup.maxWord = c.maxWord;
    }
    run.Open(setup);
    run.WinStage();
    run.Advance(1.5);
    EXPECT_EQ(run.Active("Bn_GoNext"), c.offered);
    // Even a click that reaches the hidden control opens nothing and spends nothing.
    run.Battle().Object()->SendMessage("GoNextScene");
    run.Advance(1.0);
    EXPECT_EQ(run.Heading("Panel_NextStageInfo", {0, 0}), c.offered);
    EXPECT_EQ(run.Pref("UserAp"), 5);
  }
}

TEST_F(BattleLeaving, TheNextStagePanelClosesBackToTheResult) {
  WinStageFive();
  Click("Bn_GoNext");
  Advance(1.5);
  ASSERT_TRUE(At("Panel_NextStageInfo", {0, 0}));
  Click("Bn_Close_NextStageInfo");
  Advance(1.5);
  EXPECT_TRUE(At("Panel_NextStageInfo", {0, -1500}));
  EXPECT_TRUE(At("Panel_Result", {0, 0}));
  EXPECT_EQ(Pref("UserAp"), 5);
  // The result's controls work again: the next stage can still be chosen.
  Click("Bn_GoNext");
  Advance(1.5);
  EXPECT_TRUE(At("Panel_NextStageInfo", {0, 0}));
  Click("Bn_StartNextStage");
  Advance(1.0);
  EXPECT_EQ(LoadsOf("Main"), 2);
  EXPECT_EQ(Pref("SelectStageNum"), 6);
  EXPECT_EQ(Pref("UserAp"), 4);
}

// The pause panel's lobby control leaves as giving up and then choosing the lobby would,
// without the result: nothing is paid, no stars or day record are written.
TEST_F(BattleLeaving, ThePausePanelLeadsBackToTheLobbyWithNothingPaid) {
  Open({.stage = 7, .energy = 3});
  AnswerRight();
  UntilQuestion();
  Click("Bn_Pause");
  Advance(1.5);
  ASSERT_EQ(Time::TimeScale(), 0);
  ASSERT_TRUE(BannerBShown());
  writes.clear();
  Click("Bn_PauseGoLobby");
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_FALSE(BannerBShown());
  Advance(1.0);
  EXPECT_EQ(eng::Scenes::ActiveName(), "Intro");
  // Only the departure count of the interstitial check (from stage 5 on) is written.
  EXPECT_EQ(writes, (std::vector<std::string>{"PlayCount"}));
  EXPECT_EQ(Pref("PlayCount"), 1);
  EXPECT_EQ(Pref("UserAp"), 3);
  EXPECT_EQ(Pref("Stage_7"), 0);
  EXPECT_FALSE(engine.GetStore().HasKey(TodayKey()));
}

TEST_F(BattleLeaving, ThePauseLobbyControlActsOnce) {
  Open({.stage = 7});
  engine.GetStore().SetInt("PlayCount", 0);
  UntilQuestion();
  Click("Bn_Pause");
  Advance(1.5);
  Click("Bn_PauseGoLobby");
  Click("Bn_PauseGoLobby");
  EXPECT_EQ(Pref("PlayCount"), 1);
  EXPECT_FALSE(engine.GetAds().OverlayShown());
}

// From stage 5 on every second departure shows a full-screen ad, and the next battle opens
// beneath it: it waits (no question, no battle time) until the ad is closed.
TEST_F(BattleLeaving, ABattleUnderAFullScreenAdWaitsForItToClose) {
  engine.GetStore().SetInt("PlayCount", 1);
  WinStageFive();
  Click("Bn_Retry");
  ASSERT_TRUE(engine.GetAds().OverlayShown());
  Advance(1.0);
  ASSERT_EQ(LoadsOf("Main"), 2) << "the departure is not held up by the ad";
  const double gameTime = Time::GameTime();
  Advance(10.0);
  EXPECT_EQ(Time::GameTime(), gameTime) << "no battle time passes under the ad";
  EXPECT_EQ(Battle()._questionCount, 0);
  EXPECT_EQ(Battle()._stageDamageCount, 0);
  EXPECT_EQ(Time::TimeScale(), 1) << "the hold is not a pause";
  EXPECT_TRUE(Time::Held());

  Click("Bn_AdClose");
  Advance(0.1);
  EXPECT_FALSE(Time::Held());
  ASSERT_TRUE(TimeUntil([this] { return Battle()._isWait; }, 4.0)) << "the battle went on";
  EXPECT_EQ(Battle()._questionCount, 1);
  EXPECT_EQ(Battle()._stageDamageCount, 0);
}

TEST(BattleAd, TheBackKeyClosesAnAdOnScreen) {
  BattleRun run;
  run.engine.GetStore().SetInt("PlayCount", 1);
  run.Open({.stage = 5, .energy = 5, .platform = "Android"});
  run.WinStage();
  run.Advance(1.5);
  run.Click("Bn_Retry");
  run.Advance(1.0);
  ASSERT_TRUE(run.engine.GetAds().OverlayShown());
  run.BackKey();
  run.Frame();
  EXPECT_FALSE(run.engine.GetAds().OverlayShown());
  EXPECT_EQ(Time::TimeScale(), 1) << "the key closed the ad and did not pause";
  run.Advance(1.0);
  EXPECT_FALSE(run.At("Panel_Pause", {0, 0}));
}

}  // namespace
}  // namespace qm::test
