// The result screen and the ways out of the battle: what is written and in which order, the
// doubled gold, retry, next stage and lobby with and without energy, the interstitial count,
// the last stage and the rating prompt.
#include <algorithm>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "engine/services/LocalAdNetwork.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordStats.h"

namespace qm::test {
namespace {

// Stage 5: the monster has 158 hit points and defence 3; a three-star clear pays 360 gold.
class BattleResult : public BattleTest {
 protected:
  void WinStageFive() {
    Open({.stage = 5, .energy = 5});
    WinStage();
    Advance(1.5);  // the screen has glided in
  }
  // Watches the rewarded video to its end and closes it.
  void WatchVideo() {
    Click("Bn_SeeAdsGoldDouble");
    ASSERT_TRUE(Active("Panel_AdVideo"));
    Advance(eng::LocalAdNetwork::kRewardSeconds + 0.1);
    Click("Bn_AdClose");
  }
};

TEST_F(BattleResult, WritesWhatTheResultListsInItsOrder) {
  const std::string today = TodayKey();
  engine.GetStore().SetInt(today, 4);
  WinStageFive();
  WatchVideo();
  Advance(1.1);
  Click("Bn_Retry");
  EXPECT_EQ(WritesOf({"Stage_5", "Stage_6", "MyGold", "MyRuby", today, "UserAp", "PlayCount"}),
            (std::vector<std::string>{"Stage_5", "Stage_6", "MyGold", "MyRuby", today, "MyGold",
                                      "UserAp", "PlayCount"}));
  EXPECT_EQ(Pref(today), 4 + 8);  // eight questions
  EXPECT_EQ(Pref("MyGold"), 720);
  EXPECT_EQ(Pref("UserAp"), 4);
  EXPECT_EQ(Pref("PlayCount"), 1);
}

// A won stage is saved whole the moment it is won (the clear effect, 2 s after the last
// answer), two seconds before the result screen shows it: a quit or a kill in between keeps
// the stars together with their gold, ruby, day record and daily counts, never the one without
// the others.
TEST_F(BattleResult, AWonStageIsSavedWholeAtTheClear) {
  const std::string today = TodayKey();
  std::vector<std::string> events;  // "write Key", then "commit Key" once it is on disk
  Open({.stage = 5, .energy = 5});
  engine.GetStore().SetWriteObserver(
      [&](std::string_view key) { events.push_back("write " + std::string(key)); });
  engine.GetStore().SetCommitObserver([&](std::string_view key, const eng::PrefStore::Value&) {
    events.push_back("commit " + std::string(key));
  });
  const int rubies = Pref("MyRuby");
  for (int answers = 0; answers < 40 && Battle()._gameState != SystemMgr::GameState::Clear;) {
    if (Battle()._isWait) {
      Click("Bn_Ex0");
      ++answers;
    }
    Frame();
  }
  ASSERT_EQ(Battle()._gameState, SystemMgr::GameState::Clear);
  Advance(1.1);  // past the clear effect at 1.0 s, well before the result screen at 3.0 s
  ASSERT_FALSE(ResultOpened());
  EXPECT_EQ(Pref("Stage_5"), 3);
  EXPECT_EQ(Pref("Stage_6"), 0);
  EXPECT_EQ(Pref("MyGold"), 360);
  EXPECT_EQ(Pref("MyRuby"), rubies + 1);
  EXPECT_EQ(Pref(today), 8);
  EXPECT_EQ(Pref("DailyAchieve0"), 1);
  EXPECT_EQ(Pref("DailyAchieve1"), 1);

  const std::vector<std::string> clearKeys{
      "DailyAchieve0", "Stage_5", "DailyAchieve1", "Stage_6", "MyGold", "MyRuby", today};
  std::vector<std::string> expected;
  for (const auto& key : clearKeys) expected.push_back("write " + key);
  for (const auto& key : clearKeys) expected.push_back("commit " + key);
  std::vector<std::string> seen;
  for (const auto& e : events) {
    if (std::find_if(clearKeys.begin(), clearKeys.end(), [&](const std::string& k) {
          return e.ends_with(" " + k);
        }) != clearKeys.end()) {
      seen.push_back(e);
    }
  }
  EXPECT_EQ(seen, expected) << "every write of the clear before any of them is committed";

  Advance(2.0);
  ASSERT_TRUE(ResultOpened());
  EXPECT_EQ(Pref("MyGold"), 360) << "the result screen pays nothing more";
  EXPECT_EQ(Pref(today), 8);
}

// Amounts the result adds to stop at the largest stored value instead of wrapping round.
TEST_F(BattleResult, AmountsAtTheirLimitStayThere) {
  constexpr int kMax = 2147483647;
  engine.GetStore().SetInt("MyGold", kMax - 100);
  engine.GetStore().SetInt(TodayKey(), kMax - 3);
  engine.GetStore().SetInt("PlayCount", kMax);
  Open({.stage = 5, .rubies = kMax, .energy = 5});
  WinStage();
  Advance(1.5);
  ASSERT_TRUE(Battle()._newThreeStar);
  EXPECT_EQ(Pref("MyRuby"), kMax);
  EXPECT_EQ(Pref("MyGold"), kMax);
  EXPECT_EQ(Pref(TodayKey()), kMax);
  Click("Bn_Retry");
  EXPECT_TRUE(engine.GetAds().OverlayShown()) << "the count past its limit shows the ad";
  EXPECT_EQ(Pref("PlayCount"), 0);
}

TEST_F(BattleResult, DoubledGoldIsPaidOnceASecondAfterTheVideo) {
  WinStageFive();
  WatchVideo();
  EXPECT_EQ(Pref("MyGold"), 360);
  Advance(1.1);
  EXPECT_EQ(Pref("MyGold"), 720);
  EXPECT_EQ(Text("Label_GoldReward"), "360 (+360)");
  EXPECT_FALSE(Active("Bn_SeeAdsGoldDouble"));
  // A second reward message for the same result pays nothing.
  Battle().Object()->SendMessage("SeeAdsAndDoubleGold");
  Advance(1.5);
  EXPECT_EQ(Pref("MyGold"), 720);
  EXPECT_EQ(Text("Label_GoldReward"), "360 (+360)");
}

TEST_F(BattleResult, VideoClosedEarlyDoublesNothingAndTheOfferStays) {
  WinStageFive();
  Click("Bn_SeeAdsGoldDouble");
  Advance(2.0);
  Click("Bn_AdClose");
  Advance(2.0);
  EXPECT_EQ(Pref("MyGold"), 360);
  EXPECT_TRUE(Active("Bn_SeeAdsGoldDouble"));
  WatchVideo();
  Advance(1.1);
  EXPECT_EQ(Pref("MyGold"), 720);
}

TEST(BattleDeparture, RetryNextStageAndLobbyWithAndWithoutEnergy) {
  struct Case {
    const char* first;
    const char* then;  // clicked a second after the first (at once when `together`), or null
    bool together;
    int energy;
    bool warned;
    int energyAfter;
    const char* scene;
    int battleLoads;
    int stageAfter;
  } cases[] = {
      {"Bn_Retry", nullptr, false, 3, false, 2, "Main", 2, 0},
      {"Bn_Retry", "Bn_GoLobby", false, 0, true, 0, "Intro", 1, 0},  // refused: others still go
      {"Bn_GoNext", "Bn_StartNextStage", false, 3, false, 2, "Main", 2, 1},
      {"Bn_GoNext", "Bn_Retry", false, 0, true, 0, "Main", 1, 0},
      {"Bn_GoLobby", nullptr, false, 0, false, 0, "Intro", 1, 0},   // the lobby needs no energy
      {"Bn_Retry", "Bn_GoLobby", true, 5, false, 4, "Main", 2, 0},  // the first one wins
      {"Bn_GoLobby", "Bn_Retry", true, 5, false, 5, "Intro", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.first << " then " << (c.then ? c.then : "-") << " with energy " << c.energy);
    BattleRun run;
    run.Open({.energy = c.energy});
    run.WinStage();
    run.Advance(1.5);
    run.Click(c.first);
    if (c.then && c.together) run.Click(c.then);
    run.Frame();
    EXPECT_EQ(run.Text("LabelWarningMessage"), c.warned ? "You don't have enough energy" : "");
    EXPECT_EQ(run.At("WarningMessage", {0, 310}), c.warned);
    run.Advance(1.5);
    if (c.then && !c.together) run.Click(c.then);
    run.Advance(1.5);
    EXPECT_EQ(run.Pref("UserAp"), c.energyAfter);
    EXPECT_EQ(eng::Scenes::ActiveName(), c.scene);
    EXPECT_EQ(BattleRun::LoadsOf("Main"), c.battleLoads);
    EXPECT_EQ(run.Pref("SelectStageNum"), c.stageAfter);
    EXPECT_EQ(eng::Time::TimeScale(), 1);
    EXPECT_FALSE(run.engine.GetStore().HasKey("PlayCount"));  // below stage 5
  }
}

TEST(BattleNextStage, PanelListsTheWordsOfTheNextStage) {
  struct Case {
    int stage, hero, level;
    bool meanings;  // from word id 140 on the meanings are listed beside the words
  } cases[] = {{0, 0, 1, false}, {28, 8, 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    BattleRun run;
    run.Open({.stage = c.stage, .hero = c.hero, .level = c.level});
    run.WinStage();
    run.Click("Bn_GoNext");
    run.Advance(0.1);
    EXPECT_TRUE(run.At("Panel_NextStageInfo", {0, -1500}));  // it glides 0.2 s later
    run.Advance(1.5);
    EXPECT_TRUE(run.At("Panel_NextStageInfo", {0, 0}));
    const auto* words = WordDataLoad::_wordDataLoad;
    const stages::WordRange next = stages::StageWords(c.stage + 1);
    std::string studied, learner = "\n";
    for (int id = next.min; id <= next.max; ++id) {
      studied += words->_wordDataDbKr.at(id) + "\n\n";
      learner += words->_wordDataDbJp.at(id) + "\n\n";
    }
    EXPECT_EQ(run.Text("Label_QuestWordJp_A"), c.meanings ? "" : studied);
    EXPECT_EQ(run.Text("Label_QuestWordJp"), c.meanings ? studied : "");
    EXPECT_EQ(run.Text("Label_QuestWordKr"), c.meanings ? learner : "\n");
    for (int i = 0; i < 5; ++i) {
      auto* entry = run.tree.FindAny("WordStats_" + std::to_string(i))->GetComponent<WordStats>();
      EXPECT_EQ(entry->_wordNum, next.min + i);
    }
  }
}

TEST_F(BattleTest, LastStageOffersNoNextStageAndOpensNothing) {
  // Arthur at level 200 deals 334 a critical blow to the last stage's 1468 hit points.
  Open({.stage = 136, .hero = 8, .level = 200});
  WinStage();
  EXPECT_FALSE(Active("Bn_GoNext"));
  EXPECT_TRUE(Active("BnGroup_Win"));
  EXPECT_EQ(Pref("Stage_136"), 3);
  EXPECT_FALSE(engine.GetStore().HasKey("Stage_137"));
}

TEST_F(BattleResult, FromStageFiveEverySecondDepartureShowsAnInterstitial) {
  WinStageFive();
  Click("Bn_Retry");
  EXPECT_EQ(Pref("PlayCount"), 1);
  EXPECT_FALSE(engine.GetAds().OverlayShown());
  Advance(1.0);
  ASSERT_EQ(LoadsOf("Main"), 2);
  // The battle scene made its own long-lived objects again; those copies removed themselves.
  for (const char* kept : {"WordDataLoad", "HeroStateMgr", "SystemStateMgr", "AdMobManager"}) {
    EXPECT_EQ(tree.FindAll(kept).size(), 1u) << kept;
  }
  WinStage();
  Advance(1.5);
  Click("Bn_GoLobby");
  EXPECT_TRUE(engine.GetAds().OverlayShown());
  EXPECT_EQ(Pref("PlayCount"), 0);
  Advance(1.0);
  EXPECT_EQ(eng::Scenes::ActiveName(), "Intro");
  EXPECT_TRUE(Active("Panel_AdVideo"));  // the ad stays over the next scene
}

TEST(BattleRating, PromptOpensOnceASecondAfterStageThreesResult) {
  struct Case {
    bool win;
    int rateIt;  // -1: never stored
    bool opens;
  } cases[] = {{true, -1, true}, {false, 0, true}, {true, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.win ? "won" : "lost") << " RateIt " << c.rateIt);
    BattleRun run;
    if (c.rateIt >= 0) run.engine.GetStore().SetInt("RateIt", c.rateIt);
    run.Open({.stage = 3});
    if (c.win) {
      run.WinStage();
    } else {
      run.LoseAllHitPoints();
      run.Advance(4.5);
      run.Click("Bn_GiveUp");
      ASSERT_TRUE(run.TimeUntil([&] { return run.ResultOpened(); }, 2));
    }
    run.Advance(0.9);
    EXPECT_FALSE(run.Heading("Panel_RatePopup", {0, 0}));
    run.Advance(0.2);
    EXPECT_EQ(run.Heading("Panel_RatePopup", {0, 0}), c.opens);
    EXPECT_EQ(run.Pref("RateIt"), c.opens || c.rateIt == 1 ? 1 : 0);
    if (!c.opens) continue;
    run.Advance(1.5);
    EXPECT_TRUE(run.At("Panel_RatePopup", {0, 0}));
    run.Click("Bn_NoThanks");
    EXPECT_TRUE(run.Heading("Panel_RatePopup", {-1500, 0}));
  }
}

}  // namespace
}  // namespace qm::test
