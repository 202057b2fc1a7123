// The hero roster in the real lobby: its nine buttons, buying (the exact price, too little
// gold, two quick clicks), selecting, levelling up (the prices at levels 1, 10 and 100, one
// gold short, a price beyond 32 bits), the level-up effects, and the lobby's hero display
// following every change.
#include <climits>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/services/NumberFormat.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/HeroListMgr.h"
#include "game/lobby/IntroMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

using namespace eng;

// Used where a label is read directly; the script strings spell the same sentence out, so a change
// of wording must be made in both places.
constexpr const char* kTooPoor = "You don't have enough gold coins or ruby.";

// The store is the ground truth here: `Hero_<id>` holds a hero's level, with 0 for one not owned,
// and `SelectHero` holds the chosen id. Tests write these keys before EnterLobby, so that the
// lobby draws itself from them, then compare store, labels and sprites after each click.
class HeroRosterTest : public LobbyTest {
 protected:
  // Looked up at each call and not kept, because a test may enter the lobby several times and a
  // stored reference could outlive its object.
  IntroMgr& Lobby() { return *IntroMgr::_introMgr; }
  HeroListMgr& Roster() { return *HeroListMgr::_heroListMgr; }
  BackKeyMgr& Keys() { return *BackKeyMgr::_backKeyMgr; }
  int Pref(const std::string& key) { return Store().GetInt(key); }
  std::string LastSound() { return Lobby()._audio->ClipPath(); }
  // A running total, so a test compares it with a value taken beforehand.
  int Sounds() { return Lobby()._audio->PlayCount(); }
  std::string SpriteOf(const std::string& name) { return Get<Sprite>(name)->_spriteName; }
  Color TintOf(const std::string& name) { return Get<Sprite>(name)->_color; }
  float Width(const std::string& name) { return LayoutRect::Of(Any(name))._width; }
  // The first object named `name` under the roster button of `hero`.
  SceneObject* OnButton(int hero, const std::string& name) {
    // The nine buttons have children of the same names, so the search has to start at one button;
    // a search by name alone could not tell them apart.
    return Any("BnHeroSelect_" + std::to_string(hero))->FindChild(name);
  }
  // The wait gives the panel time to slide in from x = 1500; the position check stops a test from
  // going on with a roster that has not arrived.
  void OpenRoster() { EXPECT_SCRIPT("click Bn_Open_HeroList\nwait 1.2\nexpect pos Panel_HeroList 0 0\n"); }
};

TEST_F(HeroRosterTest, NineButtonsOnTheGridShowLocksPricesAndLevels) {
  // Hero 0 needs no such line: it is owned at level 1 from the start.
  Store().SetInt("Hero_4", 7);
  EnterLobby();
  // Ids fill the grid row by row: id 7 has column 7 % 3 = 1 and row 7 / 3 = 2, which gives (0,
  // -335).
  const float xs[3] = {-180, 0, 180}, ys[3] = {25, -155, -335};
  // Purchase prices are shown without digit grouping, unlike the level-up prices and the gold
  // label.
  const char* prices[9] = {"0", "1000", "3000", "9000", "15000", "20000", "50000", "70000", "90000"};
  for (int id = 0; id < 9; ++id) {
    SCOPED_TRACE(id);
    const std::string bn = "BnHeroSelect_" + std::to_string(id);
    ASSERT_EQ(tree.FindAll(bn).size(), 1u);
    EXPECT_EQ(Any(bn)->LocalPosition(), Vec3(xs[id % 3], ys[id / 3], 0));
    EXPECT_EQ(Any(bn)->Parent(), Any("Panel_HeroButtons"));
    EXPECT_EQ(OnButton(id, "Img_HeroPic")->GetComponent<Sprite>()->_spriteName,
              "HeroPic_" + std::to_string(id));
    const bool owned = id == 0 || id == 4;
    EXPECT_EQ(OnButton(id, "Img_HeroLock")->ActiveSelf(), !owned);
    EXPECT_EQ(OnButton(id, "Label_BnHeroBuyCost")->ActiveSelf(), !owned);
    // The text is compared for owned heroes too: their price label is hidden but still filled in.
    EXPECT_EQ(OnButton(id, "Label_BnHeroBuyCost")->GetComponent<Label>()->Text(), prices[id]);
    EXPECT_EQ(OnButton(id, "Label_BnHeroLv")->GetComponent<Label>()->Text(),
              id == 0 ? "LV.1" : id == 4 ? "LV.7" : "");
    EXPECT_EQ(Any(bn)->GetComponent<Sprite>()->_color,
              owned ? Color(1, 1, 1, 1) : Color(0.7f, 0.7f, 0.7f, 1));
  }
  // The selected hero carries the mark.
  EXPECT_EQ(Any("Mark_SelectedHero")->Parent(), Any("BnHeroSelect_0"));
  EXPECT_TRUE(Active("Mark_SelectedHero"));
}

TEST_F(HeroRosterTest, TheBuyPopupShowsTheHeroOverItsButton) {
  EnterLobby();
  OpenRoster();
  EXPECT_SCRIPT("click BnHeroSelect_7\nexpect active PopupHeroBuy\n");
  EXPECT_TRUE(Keys()._isHeroInfo);
  EXPECT_EQ(Roster()._selectHeroId, 7);
  // The box sits 180 above the button that opened it: -335 + 180 = -155 for the bottom row.
  EXPECT_EQ(Any("Box_HeroBuy")->LocalPosition(), Vec3(0, -335 + 180, 0));
  // The line break at the end is part of the label's text, and the comparison is exact.
  EXPECT_EQ(Text("Label_BuyHeroName"), "Gawain\n");
  EXPECT_EQ(Text("Label_BuyHeroSkill"), "Time_+0.5\nRebirth_x1");
  EXPECT_EQ(Text("Label_BuyHeroCost"), "70000");
  // Grades 2, 3, 1.
  EXPECT_EQ(Width("Gauge_BuyHp"), 117);
  // Each grade adds 53 to the width: 64 for grade 1, 117 for grade 2, 170 for grade 3.
  EXPECT_EQ(Width("Gauge_BuyATK"), 170);
  EXPECT_EQ(Width("Gauge_BuyDEF"), 64);
  // Nothing is bought by looking.
  EXPECT_EQ(Pref("Hero_7"), 0);
  EXPECT_EQ(Pref("SelectHero"), 0);

  // The back key closes the popup and then the roster.
  EXPECT_SCRIPT("key back\nframes 1\nexpect inactive PopupHeroBuy\n");
  EXPECT_FALSE(Keys()._isHeroInfo);
  EXPECT_SCRIPT("key back\nwait 1.2\nexpect pos Panel_HeroList 1500 0\n");
  // Closing the roster must also bring the state back to Main, not just move the panel away.
  EXPECT_EQ(Keys()._gameState, BackKeyMgr::GameState::Main);
}

TEST_F(HeroRosterTest, BuyingHeroEightWithExactlyItsPrice) {
  // Exactly the price, the boundary case: the purchase must go through and leave 0.
  Store().SetInt("MyGold", 90000);
  EnterLobby();
  OpenRoster();
  // Taken after the roster is open, so that only sounds from choosing and buying are counted.
  const int soundsBefore = Sounds();
  EXPECT_SCRIPT(
      "click BnHeroSelect_8\n"
      "click Bn_BuyHero\n"
      "expect pref MyGold 0\n"
      "expect pref Hero_8 1\n"
      "expect pref SelectHero 8\n"
      "expect inactive PopupHeroBuy\n"
      "expect active PopupNewHeroGet\n"
      "expect text Label_NewHeroName Arthur\n"
      "expect text Label_MyGold 0\n"
      // The lobby's hero display follows at once.
      "expect text Label_HeroName Arthur\n"
      "expect text Label_HeroLv LV.1\n"
      "expect text Label_HeroBuyCost 900\n");
  EXPECT_EQ(SpriteOf("Img_NewHeroPic"), "HeroPic_8");
  EXPECT_EQ(LastSound(), "Sound/Sound_8");
  EXPECT_EQ(Sounds(), soundsBefore + 1);
  EXPECT_EQ(Lobby()._heroId, 8);
  EXPECT_EQ(Lobby()._selectHeroObj->Name(), "HeroModel_8");
  // The button draws as owned, and carries the selection mark.
  EXPECT_FALSE(OnButton(8, "Img_HeroLock")->ActiveSelf());
  EXPECT_EQ(OnButton(8, "Label_BnHeroLv")->GetComponent<Label>()->Text(), "LV.1");
  // There is one mark, moved by giving it a new parent, so checking the parent also shows that the
  // former hero lost it.
  EXPECT_EQ(Any("Mark_SelectedHero")->Parent(), Any("BnHeroSelect_8"));
  // Both popup flags are set: the back key closes the new-hero popup first, which reports both
  // closed; the next key closes the roster.
  EXPECT_TRUE(Keys()._isGetHero);
  EXPECT_TRUE(Keys()._isHeroInfo);
  EXPECT_SCRIPT("key back\nframes 1\nexpect inactive PopupNewHeroGet\n");
  EXPECT_FALSE(Keys()._isGetHero || Keys()._isHeroInfo);
  EXPECT_SCRIPT("key back\nwait 1.2\nexpect pos Panel_HeroList 1500 0\n");
}

TEST_F(HeroRosterTest, APurchaseChargesOnceAndTooLittleGoldBuysNothing) {
  // Hero 1 costs 1000, so this is one short.
  Store().SetInt("MyGold", 999);
  EnterLobby();
  OpenRoster();
  EXPECT_SCRIPT(
      "click BnHeroSelect_1\n"
      "click Bn_BuyHero\n"
      "expect text LabelWarningMessage You don't have enough gold coins or ruby.\n"
      "expect pref MyGold 999\n"
      "expect pref Hero_1 0\n"
      "expect pref SelectHero 0\n"
      "expect active PopupHeroBuy\n"
      "expect inactive PopupNewHeroGet\n");
  // Refused, the control stays usable: with the gold it buys, and a second click (or another
  // call while the popups change) pays nothing more.
  Lobby().SubmitGold(1001);
  // 999 + 1001 = 2000, and the purchase leaves 1000. That is exactly the price again, so a second
  // charge would not be hidden by a lack of gold.
  EXPECT_SCRIPT("click Bn_BuyHero\nexpect pref MyGold 1000\nexpect pref Hero_1 1\n");
  // Called directly, since the popup with the button is already closed and a click would not test
  // the method's own guard.
  Roster().BuyHero();
  EXPECT_EQ(Pref("MyGold"), 1000);
  EXPECT_EQ(Pref("Hero_1"), 1);
  EXPECT_EQ(Text("LabelWarningMessage"), kTooPoor);  // no new warning either
}

TEST_F(HeroRosterTest, SelectingAnOwnedHeroIsFreeAndTheDisplayFollows) {
  Store().SetInt("Hero_2", 3);
  // Less than hero 2's purchase price of 3000, so selecting it cannot depend on paying.
  Store().SetInt("MyGold", 500);
  EnterLobby();
  OpenRoster();
  EXPECT_SCRIPT(
      "click BnHeroSelect_2\n"
      "expect pref SelectHero 2\n"
      "expect pref MyGold 500\n"
      "expect inactive PopupHeroBuy\n"
      "expect text Label_HeroName Percival\n"
      "expect text Label_HeroLv LV.3\n"
      "expect text Label_HeroBuyCost 900\n"
      "click BnHeroSelect_0\n"
      "expect pref SelectHero 0\n"
      "expect text Label_HeroName Lancelot\n");
  EXPECT_FALSE(Keys()._isHeroInfo);
  EXPECT_EQ(Any("Mark_SelectedHero")->Parent(), Any("BnHeroSelect_0"));
}

TEST_F(HeroRosterTest, LevelUpPricesAtLevelsOneTenAndAHundred) {
  // A level-up costs (id + 1) x level x 100. For hero 8 at level 10 that is 9 x 10 x 100 = 9000,
  // and 9 x 11 x 100 = 9900 for the next.
  struct Case {
    int level;
    int price;
    const char* next;  // the next level's price as shown
  } cases[] = {{1, 900, "1,800"}, {10, 9000, "9,900"}, {100, 90000, "90,900"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Store().SetInt("Hero_8", c.level);
    Store().SetInt("SelectHero", 8);
    // The 5 left over shows that the exact price was taken, not the whole purse.
    Store().SetInt("MyGold", c.price + 5);
    // The store outlives each visit, so without this reset the goal's count would carry over from
    // the case before and not be 1.
    Store().SetInt("DailyAchieve2", 0);
    EnterLobby();
    EXPECT_EQ(Text("Label_HeroBuyCost"), FormatGrouped(c.price));
    EXPECT_SCRIPT("click Bn_HeroLevelUp\n");
    EXPECT_EQ(Pref("MyGold"), 5);
    EXPECT_EQ(Pref("Hero_8"), c.level + 1);
    EXPECT_EQ(Pref("DailyAchieve2"), 1);
    EXPECT_EQ(Text("Label_HeroLv"), "LV." + std::to_string(c.level + 1));
    EXPECT_EQ(Text("Label_HeroBuyCost"), c.next);
    EXPECT_EQ(Text("LabelInfoLvUpMessage"),
              "Arthur's level becomes Lv." + std::to_string(c.level + 1));
    // The roster's button has to follow as well, although the roster was never opened here.
    EXPECT_EQ(OnButton(8, "Label_BnHeroLv")->GetComponent<Label>()->Text(),
              "LV." + std::to_string(c.level + 1));
  }
}

TEST_F(HeroRosterTest, ALevelUpOneGoldShortChangesNothing) {
  Store().SetInt("Hero_3", 4);
  Store().SetInt("SelectHero", 3);
  Store().SetInt("MyGold", 1599);  // the price is 4 x 4 x 100 = 1600
  EnterLobby();
  EXPECT_SCRIPT(
      "click Bn_HeroLevelUp\n"
      "expect text LabelWarningMessage You don't have enough gold coins or ruby.\n"
      "expect pref Hero_3 4\n"
      "expect pref MyGold 1599\n"
      "expect pref DailyAchieve2 0\n"
      "expect text Label_HeroLv LV.4\n"
      "expect text Label_MyGold 1,599\n"
      "expect inactive Fx_LvUp_0\n");
  // Refused, the control stays usable; every press is one level-up against the gold held then.
  Lobby().SubmitGold(1 + 2000 + 100);  // 1600, then 2000, and 100 left over
  // 1599 + 2101 = 3700. The presses cost 1600 and 2000, leaving 100; the third would cost 4 x 6 x
  // 100 = 2400 and is refused, so the level stays at 6 and the goal counts two.
  EXPECT_SCRIPT(
      "click Bn_HeroLevelUp\n"
      "click Bn_HeroLevelUp\n"
      "click Bn_HeroLevelUp\n"
      "expect pref Hero_3 6\n"
      "expect pref MyGold 100\n"
      "expect pref DailyAchieve2 2\n");
}

TEST_F(HeroRosterTest, APriceBeyondThirtyTwoBitsIsShownInFullAndRefused) {
  // In 32 bits this product would wrap to a negative number, and a negative price would pass as
  // affordable. The price therefore has to be worked out and compared in a wider type.
  Store().SetInt("Hero_0", 21474837);  // 21474837 x 100 = 2147483700, just above INT_MAX
  Store().SetInt("MyGold", INT_MAX);
  EnterLobby();
  EXPECT_EQ(Text("Label_HeroBuyCost"), "2,147,483,700");
  EXPECT_SCRIPT(
      "click Bn_HeroLevelUp\n"
      "expect text LabelWarningMessage You don't have enough gold coins or ruby.\n"
      "expect pref Hero_0 21474837\n"
      "expect pref MyGold 2147483647\n");
  Store().SetInt("Hero_8", INT_MAX);
  Store().SetInt("SelectHero", 8);
  // The keys were just changed directly in the store, so the hero display must be rebuilt before
  // its price label can be read.
  Lobby().CallHeroObject();
  // 9 x 2147483647 x 100. The refusal also keeps the level from being raised past INT_MAX.
  EXPECT_EQ(Text("Label_HeroBuyCost"), "1,932,735,282,300");
  EXPECT_SCRIPT("click Bn_HeroLevelUp\nexpect pref Hero_8 2147483647\n");
  EXPECT_EQ(Pref("MyGold"), INT_MAX);
}

TEST_F(HeroRosterTest, TheLevelUpEffectsPlayInTurnAndHideThemselves) {
  Store().SetInt("MyGold", 100000);
  EnterLobby();
  // The effects start half a second apart, at about 0, 0.5, 1 and 1.5 seconds. The checks at 3
  // seconds leave the last one time to hide itself.
  EXPECT_SCRIPT(
      "click Bn_HeroLevelUp\n"
      "frames 1\n"
      "expect active Fx_LvUp_0\n"
      "expect inactive Fx_LvUp_1\n"
      "wait 0.5\n"
      "expect active Fx_LvUp_1\n"
      "expect inactive Fx_LvUp_2\n"
      "wait 0.5\n"
      "expect active Fx_LvUp_2\n"
      "wait 0.5\n"
      "expect active Fx_LvUp_3\n"
      "wait 1.5\n"
      "expect inactive Fx_LvUp_0\n"
      "expect inactive Fx_LvUp_1\n"
      "expect inactive Fx_LvUp_2\n"
      "expect inactive Fx_LvUp_3\n");
  // A level-up has its own sound, different from the Sound_8 of a purchase. The presses below take
  // hero 0 from level 2 to 4 and cost 200 + 300, well within the gold left.
  EXPECT_EQ(LastSound(), "Sound/Sound_7");
  // Quick presses overlap their effects; each is one level.
  EXPECT_SCRIPT(
      "click Bn_HeroLevelUp\nframes 2\nclick Bn_HeroLevelUp\nwait 3\n"
      "expect pref Hero_0 4\n"
      "expect inactive Fx_LvUp_3\n");
}

}  // namespace
}  // namespace qm::test
