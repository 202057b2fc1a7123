// A rewarded video watched to the end while the battle scene is active doubles the battle's
// gold and grants no rubies, whichever ad network showed it.
#include <string>

#include "BattleFixture.h"
#include "engine/services/LocalAdNetwork.h"
#include "game/core/AdsGetGold.h"

namespace qm::test {
namespace {

// Stage 5 won with three stars pays 360 gold (and what the battle pays in rubies itself).
class AdRewardInBattle : public BattleTest {
 protected:
  void WinStageFive() {
    Open({.stage = 5, .rubies = 7, .energy = 5});
    WinStage();
    Advance(1.5);
    rubies = Pref("MyRuby");
  }
  int rubies = 0;
};

TEST_F(AdRewardInBattle, TheFirstNetworksRewardDoublesTheGoldAndGrantsNoRubies) {
  WinStageFive();
  Click("Bn_SeeAdsGoldDouble");
  Advance(eng::LocalAdNetwork::kRewardSeconds + 0.1);
  Click("Bn_AdClose");
  Advance(1.5);
  EXPECT_EQ(Pref("MyGold"), 720);
  EXPECT_EQ(Pref("MyRuby"), rubies);
}

TEST_F(AdRewardInBattle, TheSecondNetworksFinishedVideoDoublesTheGoldAndGrantsNoRubies) {
  WinStageFive();
  AdsGetGold::HandleShowResult(eng::LocalAdNetwork::VideoResult::Finished);
  Advance(1.5);
  EXPECT_EQ(Pref("MyGold"), 720);
  EXPECT_EQ(Pref("MyRuby"), rubies);
  // Skipped or failed videos double nothing more.
  AdsGetGold::HandleShowResult(eng::LocalAdNetwork::VideoResult::Skipped);
  AdsGetGold::HandleShowResult(eng::LocalAdNetwork::VideoResult::Failed);
  Advance(1.5);
  EXPECT_EQ(Pref("MyGold"), 720);
}

}  // namespace
}  // namespace qm::test
