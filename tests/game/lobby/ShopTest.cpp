// The shop in the real lobby: the three ruby exchanges (exact prices, too few rubies, repeated
// presses), the free rubies of the two ad networks (the first's one-second delay against the
// second's immediate grant, a video closed early, a second press while a video shows, networks
// with nothing loaded or failing, a placement not ready), and rubies earned just before the
// lobby is left.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/LocalAdNetwork.h"
#include "game/core/AdsGetGold.h"
#include "game/lobby/IntroMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

using namespace eng;
using Availability = LocalAdNetwork::Availability;
using Network = LocalAdNetwork::Network;

constexpr double kVideo = LocalAdNetwork::kRewardSeconds;

class ShopTest : public LobbyTest {
 protected:
  void Open(int rubies) {
    Store().SetInt("MyRuby", rubies);
    EnterLobby();
    EXPECT_SCRIPT("click Bn_Open_Shop\nwait 1.2\nexpect pos Panel_Shop 0 0\n");
  }
  int Pref(const std::string& key) { return Store().GetInt(key); }
  LocalAdNetwork& Ads() { return engine.GetAds(); }
  bool VideoShown() { return Ads().OverlayShown(); }
  AdsGetGold& Second() { return *AdsGetGold::_adsGetGold; }
  std::string LastSound() { return IntroMgr::_introMgr->_audio->ClipPath(); }
  void Click(const std::string& name) { EXPECT_SCRIPT("click " + name + "\n"); }
  void CloseVideo() { EXPECT_SCRIPT("click Bn_AdClose\nframes 1\n"); }
};

TEST_F(ShopTest, RubyExchangesPayTheirPriceAndGrantTheirGoods) {
  struct Case {
    const char* control;
    int rubies;
    int rubiesAfter;
    const char* key;  // what the offer grants
    int grantAfter;
    const char* message;
  } cases[] = {
      {"Bn_BuyApByRuby", 10, 0, "UserAp", 1010, "Charged 10 Energies."},
      {"Bn_BuyGoldA", 31, 1, "MyGold", 10000, "Charged 10,000 Golds"},
      {"Bn_BuyGoldB", 300, 0, "MyGold", 150000, "Charged 150,000 Golds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    Store().SetInt("MyGold", 0);
    Open(c.rubies);  // the lobby sets the energy to 1000
    Click(c.control);
    EXPECT_EQ(Pref("MyRuby"), c.rubiesAfter);
    EXPECT_EQ(Pref(c.key), c.grantAfter);
    EXPECT_EQ(Text("LabelInfoMessage"), c.message);
    EXPECT_EQ(Text("Label_MyRuby"), IntroMgr::CurrencyText(c.rubiesAfter));
    EXPECT_EQ(LastSound(), "Sound/Sound_6");
  }
  EXPECT_EQ(Text("Label_MyGold"), "150,000");
}

TEST_F(ShopTest, EachPressIsOneExchangeUntilTheRubiesRunShort) {
  Open(29);
  EXPECT_SCRIPT(
      "click Bn_BuyGoldA\n"
      "expect text LabelWarningMessage You don't have enough gold coins or ruby.\n"
      "expect pref MyRuby 29\n"
      "expect pref MyGold 0\n"
      "click Bn_BuyApByRuby\n"
      "click Bn_BuyApByRuby\n"
      "expect pref MyRuby 9\n"
      "expect pref UserAp 1020\n"
      "click Bn_BuyApByRuby\n"  // 9 left: refused, nothing changes
      "expect pref MyRuby 9\n"
      "expect pref UserAp 1020\n");
  EXPECT_EQ(Text("Label_ApCount"), "1020/5");
}

TEST_F(ShopTest, TheFirstNetworksRubiesComeASecondAfterTheReward) {
  Open(0);
  Click("Bn_GetFreeRuby");
  ASSERT_TRUE(VideoShown());
  Click("Bn_GetFreeRuby");  // the video on screen is not started again
  EXPECT_EQ(tree.FindAll("Panel_AdVideo").size(), 1u);
  Run(kVideo + 0.05);  // the reward is reported; the rubies wait their second
  EXPECT_EQ(Pref("MyRuby"), 0);
  Run(0.9);
  EXPECT_EQ(Pref("MyRuby"), 0);
  Run(0.15);
  EXPECT_EQ(Pref("MyRuby"), 3);
  EXPECT_EQ(Text("LabelInfoMessage"), "Charged 3 Ruby.");
  EXPECT_EQ(LastSound(), "Sound/Sound_6");
  CloseVideo();
  Run(2);
  EXPECT_EQ(Pref("MyRuby"), 3);

  // Closed, the next video is loaded; one closed early earns nothing.
  EXPECT_TRUE(Ads().IsRewardedVideoLoaded());
  Click("Bn_GetFreeRuby");
  Run(kVideo - 1);
  CloseVideo();
  Run(2);
  EXPECT_EQ(Pref("MyRuby"), 3);
  EXPECT_TRUE(Ads().IsRewardedVideoLoaded());
}

TEST_F(ShopTest, TheSecondNetworksRubiesComeAtOnceWhenTheVideoFinishes) {
  Open(0);
  Click("Bn_GetFreeAp");
  ASSERT_TRUE(VideoShown());
  EXPECT_TRUE(Second()._onShow);
  // A second press while the video shows does nothing.
  Click("Bn_GetFreeAp");
  EXPECT_EQ(tree.FindAll("Panel_AdVideo").size(), 1u);
  EXPECT_TRUE(Second()._onShow);
  EXPECT_FALSE(Log::Contains("The ad failed to be shown."));
  Run(kVideo + 2);
  EXPECT_EQ(Pref("MyRuby"), 0);  // nothing before the video ends
  CloseVideo();
  EXPECT_EQ(Pref("MyRuby"), 3);  // at once
  EXPECT_EQ(Text("LabelInfoMessage"), "Charged 3 Ruby.");
  EXPECT_TRUE(Log::Contains("The ad was successfully shown."));
  EXPECT_FALSE(Second()._onShow);

  // Skipped: nothing, and the control works again.
  Click("Bn_GetFreeAp");
  Run(1);
  CloseVideo();
  EXPECT_TRUE(Log::Contains("The ad was skipped before reaching the end."));
  EXPECT_FALSE(Second()._onShow);
  Click("Bn_GetFreeAp");
  EXPECT_TRUE(VideoShown());
  Run(kVideo + 0.1);
  CloseVideo();
  Run(1.5);
  EXPECT_EQ(Pref("MyRuby"), 6);
}

TEST_F(ShopTest, NetworksWithNothingLoadedOrFailingGrantNothingAndStayUsable) {
  struct Case {
    Availability availability;
    const char* log;  // what the second network's press logs
  } cases[] = {{Availability::NothingLoaded, nullptr},
               {Availability::Fails, "The ad failed to be shown."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.availability));
    Ads().SetAvailability(Network::First, c.availability);
    Ads().SetAvailability(Network::Second, c.availability);
    Open(0);
    Ads().LoadRewardedVideo("unit");  // as the ad manager loads its next video
    Click("Bn_GetFreeRuby");
    Click("Bn_GetFreeAp");
    Run(kVideo + 1.5);
    EXPECT_FALSE(VideoShown());
    EXPECT_EQ(Pref("MyRuby"), 0);
    EXPECT_FALSE(Second()._onShow);
    if (c.log) {
      EXPECT_TRUE(Log::Contains(c.log));
    }
  }
  // Ready again: both work.
  Ads().SetAvailability(Network::First, Availability::Ready);
  Ads().SetAvailability(Network::Second, Availability::Ready);
  Ads().LoadRewardedVideo("again");
  Click("Bn_GetFreeAp");
  EXPECT_TRUE(VideoShown());
  CloseVideo();
  Click("Bn_GetFreeRuby");
  EXPECT_TRUE(VideoShown());
}

TEST_F(ShopTest, ADefaultAdWithoutTheRewardedPlacementLeavesTheControlUsable) {
  Open(0);
  Ads().SetPlacementReady(AdsGetGold::kPlacement, false);
  ASSERT_TRUE(Ads().IsReady());
  Click("Bn_GetFreeAp");
  EXPECT_FALSE(VideoShown());
  EXPECT_FALSE(Second()._onShow);
  Ads().SetPlacementReady(AdsGetGold::kPlacement, true);
  Click("Bn_GetFreeAp");
  EXPECT_TRUE(VideoShown());
  Run(kVideo + 0.1);
  CloseVideo();
  EXPECT_EQ(Pref("MyRuby"), 3);
}

TEST_F(ShopTest, RubiesEarnedJustBeforeEnteringAStageArePaidAsTheLobbyIsLeft) {
  Open(5);
  Click("Bn_GetFreeRuby");
  Run(kVideo + 0.05);  // rewarded; the rubies are due in a second
  CloseVideo();
  IntroMgr::_introMgr->GoNextScene();  // the loader leaves in half a second
  Run(0.7);
  ASSERT_EQ(engine.GetScenes().ActiveName(), "Main");
  EXPECT_EQ(Pref("MyRuby"), 8);
  Run(2);
  EXPECT_EQ(Pref("MyRuby"), 8);  // paid once
}

}  // namespace
}  // namespace qm::test
