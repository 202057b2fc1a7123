// The local stand-in ad networks: the video overlay and what it reports, the second network's
// placements, and the states in which ads never arrive or fail as they start, set from a test
// or from the configuration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/ui/Button.h"

namespace eng::test {
namespace {

using Availability = LocalAdNetwork::Availability;
using Network = LocalAdNetwork::Network;
using Result = LocalAdNetwork::VideoResult;

class LocalAdNetworkTest : public ::testing::Test {
 protected:
  explicit LocalAdNetworkTest(ConfigValues config = {}) : engine(Setup(std::move(config))) {}
  ~LocalAdNetworkTest() override { Log::SetQuiet(false); }

  static EngineSetup Setup(ConfigValues config) {
    Log::SetQuiet(true);  // before the engine reads its configuration
    EngineSetup setup;
    setup.config = std::move(config);
    return setup;
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) engine.Frame(0.05);
  }
  void CloseVideo() {
    SceneObject* close = engine.Tree().Find("Bn_AdClose");
    ASSERT_NE(close, nullptr);
    Button::DeliverClick(close);
    engine.Frame(0.05);
  }
  LocalAdNetwork& Ads() { return engine.GetAds(); }

  Engine engine;
};

TEST_F(LocalAdNetworkTest, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
  std::vector<std::string> heard;
  const auto show = [&] {
    Ads().LoadRewardedVideo("unit");
    Ads().ShowRewardedVideo([&] { heard.push_back("rewarded"); },
                            [&] { heard.push_back("closed"); });
  };
  show();
  ASSERT_TRUE(Ads().OverlayShown());
  EXPECT_FALSE(Ads().IsRewardedVideoLoaded());  // showing used it up
  Run(LocalAdNetwork::kRewardSeconds - 0.5);
  CloseVideo();
  EXPECT_EQ(heard, (std::vector<std::string>{"closed"}));

  heard.clear();
  show();
  Run(LocalAdNetwork::kRewardSeconds + 0.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"rewarded"}));  // before the video is closed
  CloseVideo();
  EXPECT_EQ(heard, (std::vector<std::string>{"rewarded", "closed"}));
  EXPECT_FALSE(Ads().OverlayShown());
}

TEST_F(LocalAdNetworkTest, TheSecondNetworkReportsFinishedSkippedOrFailed) {
  std::vector<Result> results;
  const auto show = [&](const std::string& placement) {
    Ads().ShowSecond(placement, [&](Result r) { results.push_back(r); });
  };
  EXPECT_FALSE(Ads().IsReady());  // nothing before it is initialised
  show("rewardedVideo");
  Ads().InitializeSecond("game", false);
  EXPECT_TRUE(Ads().IsSecondInitialized());
  EXPECT_TRUE(Ads().IsReady());
  EXPECT_TRUE(Ads().IsReady("rewardedVideo"));

  show("rewardedVideo");
  Run(1);
  EXPECT_TRUE(Ads().IsReady("rewardedVideo"));  // placements stay filled while one shows
  show("rewardedVideo");                        // not over the video on screen
  CloseVideo();
  show("rewardedVideo");
  Run(LocalAdNetwork::kRewardSeconds + 0.1);
  CloseVideo();
  EXPECT_EQ(results, (std::vector<Result>{Result::Failed, Result::Failed, Result::Skipped,
                                          Result::Finished}));

  // One placement held unready leaves the others as they are.
  results.clear();
  Ads().SetPlacementReady("rewardedVideo", false);
  EXPECT_TRUE(Ads().IsReady());
  EXPECT_FALSE(Ads().IsReady("rewardedVideo"));
  show("rewardedVideo");
  EXPECT_FALSE(Ads().OverlayShown());
  Ads().SetPlacementReady("rewardedVideo", true);
  EXPECT_TRUE(Ads().IsReady("rewardedVideo"));
  EXPECT_EQ(results, (std::vector<Result>{Result::Failed}));
}

TEST_F(LocalAdNetworkTest, ANetworkWithNothingLoadedOrFailingShowsNothing) {
  struct Case {
    Availability availability;
    bool loaded;        // the first network's video and interstitial load
    bool ready;         // the second network reports ready
    int closedAtOnce;   // close reports of the first network, with nothing shown
  } cases[] = {
      {Availability::NothingLoaded, false, false, 0},
      {Availability::Fails, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.availability));
    Ads().SetAvailability(Network::First, c.availability);
    Ads().SetAvailability(Network::Second, c.availability);
    Ads().InitializeSecond("game", false);
    int rewarded = 0, closed = 0;
    std::vector<Result> results;
    Ads().LoadRewardedVideo("unit");
    Ads().LoadInterstitial("unit");
    EXPECT_EQ(Ads().IsRewardedVideoLoaded(), c.loaded);
    EXPECT_EQ(Ads().IsInterstitialLoaded(), c.loaded);
    Ads().ShowRewardedVideo([&] { ++rewarded; }, [&] { ++closed; });
    Ads().ShowInterstitial([&] { ++closed; });
    EXPECT_EQ(Ads().IsReady("rewardedVideo"), c.ready);
    Ads().ShowSecond("rewardedVideo", [&](Result r) { results.push_back(r); });
    Run(LocalAdNetwork::kRewardSeconds + 0.1);
    EXPECT_FALSE(Ads().OverlayShown());
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(closed, c.closedAtOnce);
    EXPECT_EQ(results, (std::vector<Result>{Result::Failed}));
  }
  // Ready again, ads show again.
  Ads().SetAvailability(Network::First, Availability::Ready);
  Ads().LoadRewardedVideo("unit");
  Ads().ShowRewardedVideo({}, {});
  EXPECT_TRUE(Ads().OverlayShown());
}

class ConfiguredAdNetworkTest : public LocalAdNetworkTest {
 protected:
  static ConfigValues Config() {
    ConfigValues config;
    config.Set("ads.local_first", "nothing_loaded");
    config.Set("ads.local_second", "fails");
    return config;
  }
  ConfiguredAdNetworkTest() : LocalAdNetworkTest(Config()) {}
};

TEST_F(ConfiguredAdNetworkTest, TheConfigurationSetsEachNetworksState) {
  EXPECT_EQ(Ads().GetAvailability(Network::First), Availability::NothingLoaded);
  EXPECT_EQ(Ads().GetAvailability(Network::Second), Availability::Fails);

  ConfigValues odd;
  odd.Set("ads.local_first", "sometimes");
  Log::SetCapture(true);
  Ads().Configure(odd);
  EXPECT_EQ(Ads().GetAvailability(Network::First), Availability::NothingLoaded);  // unchanged
  EXPECT_TRUE(Log::Contains("'ads.local_first' is 'sometimes'"));
  Log::SetCapture(false);
}

}  // namespace
}  // namespace eng::test
