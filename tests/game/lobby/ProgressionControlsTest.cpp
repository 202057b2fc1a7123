// The controls of the hero roster, the shop and the daily habits carry the names scripts use,
// a finger reaches each of them on the screen where a player finds it, and each purchase or
// collection reaches the disk whole.
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/Backends.h"
#include "game/core/DailyAchieveMgr.h"
#include "game/lobby/DailyGoldMgr.h"
#include "game/lobby/HeroListMgr.h"
#include "game/lobby/ShopMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

// Checks the hero list, shop and daily controls from three sides: that each name is unique in the
// lobby, that a tap reaches the control on the screen where it appears, and that an action's
// writes all precede its commits. The first two work on the scene by name. The last calls the
// managers directly and listens to the store through its write and commit observers, which have to
// be installed after the lobby has loaded and removed before the lists they fill go away.
class ProgressionControlsTest : public LobbyTest {
 protected:
  // The scripts here use tap, which needs a drawing back end; an offscreen one is enough.
  ProgressionControlsTest() : LobbyTest(eng::MakeOffscreenRenderer(false)) {}
};

TEST_F(ProgressionControlsTest, EveryControlCarriesItsName) {
  EnterLobby();
  std::vector<std::string> names{"Bn_Open_HeroList", "Bn_Open_Shop", "Bn_Open_Achieve",
                                 "Bn_Close_HeroList", "Bn_Close_Shop", "Bn_Close_Achieve",
                                 "Bn_Close_PopupHeroBuy", "Bn_Close_GetHero", "Bn_BuyHero",
                                 "Bn_HeroLevelUp", "Bn_BuyApByRuby", "Bn_BuyGoldA", "Bn_BuyGoldB",
                                 "Bn_GetFreeRuby", "Bn_GetFreeAp", "Bn_DailyGold",
                                 "Label_DailyGold", "PopupHeroBuy", "AdsGetGold", "ShopMgr"};
  for (int i = 0; i < 9; ++i) names.push_back("BnHeroSelect_" + std::to_string(i));
  for (int i = 0; i < 5; ++i) {
    names.push_back("Bn_Achieve_" + std::to_string(i));
    names.push_back("Label_AchieveCount_" + std::to_string(i));
  }
  // Exactly one match is required, so a duplicated name fails just as a missing one does.
  for (const std::string& name : names) EXPECT_EQ(tree.FindAll(name).size(), 1u) << name;
}

TEST_F(ProgressionControlsTest, AFingerReachesEveryControlWhereItIsShown) {
  Store().SetInt("MyGold", 100000);
  Store().SetInt("MyRuby", 40);
  EnterLobby();
  // One continuous visit: each tap depends on the screen the steps before it left. A tap is given
  // a frame before its effect is checked, and the 1.5 s waits let a panel finish sliding. Buying
  // hero 2 also writes SelectHero, so finding 0 there afterwards shows that the tap on hero 0 took
  // effect. The 40 rubies cover the gold pack and the energy together, leaving 0 before the free
  // ruby is tapped.
  EXPECT_SCRIPT(
      "tap Bn_HeroLevelUp\n"
      "frames 1\n"
      "tap Bn_HeroLevelUp\n"  // again, with the level-up box shown
      "frames 1\n"
      "expect pref Hero_0 3\n"
      "wait 2.1\n"               // the level-up box has gone
      "expect active Fx_LvUp_2\n"
      "tap Bn_Open_HeroList\n"  // while the level-up ribbon still plays over the hero
      "frames 1\n"
      "wait 1.5\n"
      "tap BnHeroSelect_2\n"
      "frames 1\n"
      "tap Bn_BuyHero\n"
      "frames 1\n"
      "expect pref Hero_2 1\n"
      "tap Bn_Close_GetHero\n"
      "frames 1\n"
      "tap BnHeroSelect_0\n"
      "frames 1\n"
      "expect pref SelectHero 0\n"
      "tap BnHeroSelect_8\n"
      "frames 1\n"
      "tap Bn_Close_PopupHeroBuy\n"
      "frames 1\n"
      "tap Bn_Close_HeroList\n"
      "frames 1\n"
      "wait 1.5\n"
      "tap Bn_Open_Shop\n"
      "frames 1\n"
      "wait 1.5\n"
      "tap Bn_BuyGoldA\n"
      "frames 1\n"
      "tap Bn_BuyApByRuby\n"
      "frames 1\n"
      "expect pref MyRuby 0\n"
      "tap Bn_GetFreeRuby\n"
      "frames 1\n"
      "expect active Panel_AdVideo\n"
      "tap Bn_AdClose\n"
      "frames 1\n"
      "tap Bn_GetFreeAp\n"
      "frames 1\n"
      "expect active Panel_AdVideo\n"
      "tap Bn_AdClose\n"
      "frames 1\n"
      "tap Bn_Close_Shop\n"
      "frames 1\n"
      "wait 1.5\n"
      "tap Bn_DailyGold\n"
      "frames 1\n"
      "expect inactive Bn_DailyGold\n"
      "tap Bn_Open_Achieve\n"
      "frames 1\n"
      "wait 1.5\n"
      "tap Bn_Achieve_0\n"
      "frames 1\n"
      "tap Bn_Achieve_4\n"
      "frames 1\n"
      "tap Bn_Close_Achieve\n"
      "frames 1\n"
      "wait 1.5\n"
      "expect pos Panel_Achieve 1500 0\n");
}

// Every key an action changes is written before any of them is committed: no kill between two
// writes can take the price and lose what it bought.
TEST_F(ProgressionControlsTest, EachPurchaseAndCollectionIsSavedWhole) {
  struct Case {
    const char* what;
    // Called only after EnterLobby, so each action finds the managers of the lobby just loaded.
    std::function<void()> act;
    std::vector<std::string> keys;  // in the order written
  } cases[] = {
      {"hero bought",
       [] {
         // Sets the hero BuyHero is to buy, in place of a tap on the roster.
         HeroListMgr::_heroListMgr->_selectHeroId = 1;
         HeroListMgr::_heroListMgr->BuyHero();
       },
       {"Hero_1", "SelectHero", "MyGold"}},
      {"level-up", [] { HeroListMgr::_heroListMgr->HeroLevelUp(); },
       {"MyGold", "Hero_0", "DailyAchieve2"}},
      {"gold pack", [] { ShopMgr::_shopMgr->CallBuyGoldA(); }, {"MyRuby", "MyGold"}},
      {"daily gift", [] { DailyGoldMgr::instance->GetDailyGold(); },
       {"MyGold", "RecDateDailyGold"}},
      {"goal collected", [] { DailyAchieveMgr::_dailyAchieveMgr->GetAchieveReward(0); },
       {"MyRuby", "DailyAchieve0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The observers of the previous round refer to lists that no longer exist, so they must go
    // before the seeding below writes anything.
    Store().SetWriteObserver({});
    Store().SetCommitObserver({});
    // Every round is seeded afresh because the action before it spent or collected something.
    // RecDate is the simulated day, 10 May, while RecDateDailyGold is the day before, so the daily
    // gift is still to be collected.
    Store().SetInt("MyGold", 5000);
    Store().SetInt("MyRuby", 50);
    Store().SetInt("Hero_1", 0);
    Store().SetInt("SelectHero", 0);
    Store().SetString("RecDate", "5/10");
    Store().SetString("RecDateDailyGold", "5/9");
    Store().SetInt("DailyAchieve0", 10);
    EnterLobby();
    // Listening starts after the lobby has loaded, which keeps the lobby's own start-up writes out
    // of the lists.
    std::vector<std::string> writes, commits;
    Store().SetWriteObserver([&](std::string_view key) {
      // Two separate lists cannot show how writes and commits interleave, so the order is checked
      // here, at the moment of each write.
      EXPECT_TRUE(commits.empty()) << "a write after a commit: " << key;
      writes.emplace_back(key);
    });
    Store().SetCommitObserver(
        [&](std::string_view key, const eng::PrefStore::Value&) { commits.emplace_back(key); });
    c.act();
    // Equality also rejects an extra key, a repeated one or a changed order, and the commits must
    // follow the order of the writes.
    EXPECT_EQ(writes, c.keys);
    EXPECT_EQ(commits, c.keys);
  }
  // The last round's lists are gone as well, and the store outlives the loop.
  Store().SetWriteObserver({});
  Store().SetCommitObserver({});
}

}  // namespace
}  // namespace qm::test
