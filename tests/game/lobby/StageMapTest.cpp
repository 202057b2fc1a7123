// The stage map in the real lobby: the first visit's buttons, locks, covers and rates; what
// clears open; buying a stage group; the stage popup's contents; and the word ranges that
// the map registers once per run.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordStats.h"
#include "game/lobby/BN_InfiniteDungeonInfo.h"
#include "game/lobby/BN_StageInfo.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/lobby/StageInfoMgr.h"
#include "game/util/SystemStateMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

using namespace eng;

// Checks the lobby's stage map by seeding the preference store, loading the lobby, acting through
// scripted clicks or direct calls on the map's controller, and reading back scene objects, stored
// keys and shared game objects. The order matters: stars, locks, scores and rubies are stored
// before the lobby loads, because the tests expect the map to show them from its first frames. A
// stored or held state of -1 means locked, 0 open without stars, and 1 to 3 the stars earned.
// Stages 0-12, 13-27, 28-81 and 82-136 form groups A to D, and StageGroupLock_0 to
// StageGroupLock_2 belong to B, C and D.
class StageMapTest : public LobbyTest {
 protected:
  std::string Stage(int n) { return "Bn_Stage_" + std::to_string(n); }
  BN_StageInfo* Button(int n) { return Get<BN_StageInfo>(Stage(n)); }
  bool StageLocked(int n) { return Active(Stage(n) + "/Img_Lock"); }
  bool DungeonLocked(int k) {
    return Active("Bn_InfiniteDungeon_" + std::to_string(k) + "/Img_LockInfinite_" +
                  std::to_string(k));
  }
  // Adds up booleans, so it counts the stars visible in the hierarchy. It does not check which
  // ones they are: two stars give 2 in any positions.
  int StarsShown(int n) {
    int shown = 0;
    for (int i = 0; i < 3; ++i) shown += Active(Stage(n) + "/Star_" + std::to_string(i));
    return shown;
  }
  std::string Number(int n) {
    SceneObject* label = tree.FindAny(Stage(n))->FindChild("Label_StageNum");
    return label->GetComponent<Label>()->Text();
  }
  // Takes an object name, or a name and a child path split at the first slash: "Bn_Stage_6/Star_2"
  // looks for Star_2 beneath Bn_Stage_6. The child names repeat from button to button, so the
  // search has to start at the right parent. A missing object or child gives false, the same as a
  // hidden one.
  bool Active(const std::string& path) {
    const auto slash = path.find('/');
    SceneObject* o = tree.FindAny(path.substr(0, slash));
    if (o && slash != std::string::npos) o = o->FindChild(path.substr(slash + 1));
    return o && o->ActiveInHierarchy();
  }
  // The Active above hides the base class's function of that name, so the qualified call is needed
  // to reach the fixture's own lookup.
  bool Shown(const std::string& name) { return LobbyTest::Active(name); }
  // Stores a state for a stage, which need not be a clear: with 0 stars it opens a locked stage or
  // takes back an earlier clear.
  void Clear(int stage, int stars) { Store().SetInt("Stage_" + std::to_string(stage), stars); }
};

TEST_F(StageMapTest, FirstVisitAfterAFreshInstall) {
  EnterLobby();
  for (int n = 0; n <= 136; ++n) {
    ASSERT_EQ(tree.FindAll(Stage(n)).size(), 1u) << n;
    // The first stage of each group starts open, even in B, C and D, whose groups are still
    // locked: the group lock and the stage state are separate.
    const bool open = n == 0 || n == 13 || n == 28 || n == 82;
    EXPECT_EQ(Button(n)->_stageClear, open ? 0 : -1) << n;
    EXPECT_EQ(StageLocked(n), !open) << n;
    EXPECT_EQ(StarsShown(n), 0) << n;
    EXPECT_EQ(Number(n), std::to_string(n + 1));  // counted from 1
  }
  EXPECT_TRUE(tree.FindAll(Stage(137)).empty());
  // Group A is left out because it starts open. For the others the cover and icon stand in place
  // of the clear rate, which stays hidden until the group is bought.
  for (const char* g : {"B", "C", "D"}) {
    EXPECT_TRUE(Shown(std::string("Box_StageLock") + g)) << g;
    EXPECT_TRUE(Shown(std::string("Icon_LockStage") + g)) << g;
    EXPECT_FALSE(Shown(std::string("LabelStageClearRate") + g)) << g;
  }
  EXPECT_TRUE(Shown("Icon_LockStageE"));
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(DungeonLocked(k)) << k;
    EXPECT_FALSE(Shown("Label_BestScore_" + std::to_string(k))) << k;
  }
  EXPECT_EQ(Text("LabelStageClearRateA"), "0%");
}

TEST_F(StageMapTest, StarsAndClearRateFollowTheStoredStates) {
  for (int n = 0; n < 6; ++n) Clear(n, 3);
  // Group A has 13 stages of three stars, so 6 * 3 + 2 = 20 of 39 is 51.3%, shown as 51%.
  Clear(6, 2);  // 20 stars of 39
  Clear(13, 1);
  Store().SetInt("StageGroupLock_0", 1);
  EnterLobby();
  EXPECT_EQ(StarsShown(0), 3);
  EXPECT_EQ(StarsShown(6), 2);
  EXPECT_FALSE(StageLocked(6));
  EXPECT_EQ(Text("LabelStageClearRateA"), "51%");
  EXPECT_EQ(Text("LabelStageClearRateB"), "2%");  // 1 of 45
  EXPECT_TRUE(Shown("LabelStageClearRateB"));
  EXPECT_FALSE(Shown("Box_StageLockB"));
  EXPECT_FALSE(Shown("Icon_LockStageB"));
  EXPECT_TRUE(Shown("Box_StageLockC"));
}

TEST_F(StageMapTest, ALastStageClearedOpensItsInfiniteDungeonOnly) {
  struct Case {
    int clearedStage;
    int dungeon;
  } cases[] = {{12, 0}, {27, 1}, {81, 2}, {136, 3}};
  for (const Case& c : cases) {
    Clear(c.clearedStage, 1);
    // The store outlives the scene, so loading the lobby again makes the map work from the state
    // just written.
    engine.GetScenes().Load(kIntroSceneName);  // a fresh lobby each time
    Frames(3);
    for (int k = 0; k < 4; ++k) {
      const bool open = k == c.dungeon;
      // The dungeon number completes the key: k = 2 reads Stage_100002, the same number that
      // entering this dungeon selects.
      EXPECT_EQ(Store().GetInt("Stage_10000" + std::to_string(k)), open ? 0 : -1)
          << "stage " << c.clearedStage << ", dungeon " << k;
      EXPECT_EQ(DungeonLocked(k), !open) << "stage " << c.clearedStage << ", dungeon " << k;
    }
    EXPECT_FALSE(Shown("Icon_LockStageE"));
    // Undoes this case before the next one. The opened dungeon's state is stored, so without the
    // reset it would still be open when the following case expects a single open dungeon.
    Clear(c.clearedStage, 0);
    for (int k = 0; k < 4; ++k) Store().SetInt("Stage_10000" + std::to_string(k), -1);
  }
}

TEST_F(StageMapTest, AnOpenDungeonShowsItsBestScore) {
  // Stage 27 ends group B, so its clear is what opens dungeon 1; without it the score label would
  // stay hidden.
  Clear(27, 2);
  Store().SetInt("Stage_100001_Score", 42);
  EnterLobby();
  EXPECT_FALSE(DungeonLocked(1));
  EXPECT_TRUE(Shown("Label_BestScore_1"));
  EXPECT_EQ(Text("Label_BestScore_1"), "42");
}

TEST_F(StageMapTest, BuyingAGroupTakesExactlyThirtyRubies) {
  Store().SetInt("MyRuby", 30);
  EnterLobby();
  EXPECT_SCRIPT(
      "click Bn_Open_DungeonC\n"
      "click Bn_UnLockStageC\n"
      "expect pref MyRuby 0\n"
      "expect pref StageGroupLock_1 1\n"
      "expect text Label_MyRuby 0\n"
      "expect text LabelInfoMessage New Dungeon is unlocked.\n"
      "expect pos InfoMessage 0 270\n"
      "expect inactive Box_StageLockC\n"
      "expect inactive Icon_LockStageC\n"
      "expect active LabelStageClearRateC\n"
      "expect active Box_StageLockB\n");
  auto* sound = IntroMgr::_introMgr->_audio.Get();
  EXPECT_EQ(sound->ClipPath(), "Sound/Sound_8");
  // The one play counted is the purchase sound, so opening the popup must not sound through this
  // source.
  EXPECT_EQ(sound->PlayCount(), 1);
  // Only the lock goes: the group's stages keep their states.
  EXPECT_EQ(Button(28)->_stageClear, 0);
  // Stage 29, the second of group C, stays locked: buying the group does not open the stages
  // behind its first.
  EXPECT_EQ(Store().GetInt("Stage_29"), -1);
}

TEST_F(StageMapTest, BuyingWithTooFewRubiesWarnsAndChangesNothing) {
  Store().SetInt("MyRuby", 29);
  EnterLobby();
  // Called directly, without the popup. One ruby short of the price of 30, it must leave both the
  // rubies and the lock of group D as they were.
  StageInfoMgr::_stageInfoMgr->UnLockStage(2);
  EXPECT_EQ(Store().GetInt("MyRuby"), 29);
  EXPECT_EQ(Store().GetInt("StageGroupLock_2"), 0);
  EXPECT_EQ(Text("LabelWarningMessage"), "You don't have enough rubies.");
  EXPECT_TRUE(Shown("Box_StageLockD"));
}

TEST_F(StageMapTest, AnOpenGroupIsNeverBoughtAgain) {
  Store().SetInt("MyRuby", 100);
  Store().SetInt("StageGroupLock_0", 1);
  EnterLobby();
  StageInfoMgr::_stageInfoMgr->UnLockStage(0);
  EXPECT_EQ(Store().GetInt("MyRuby"), 100);
  // Two quick buys of a locked group: the second finds it open.
  StageInfoMgr::_stageInfoMgr->UnLockStage(1);
  StageInfoMgr::_stageInfoMgr->UnLockStage(1);
  // 100 - 30 = 70: one charge for two calls. The lobby's own count must agree with the stored one.
  EXPECT_EQ(Store().GetInt("MyRuby"), 70);
  EXPECT_EQ(IntroMgr::_introMgr->_myRuby, 70);
}

// The rubies and the open group reach the disk together: no kill between them can take the
// rubies and keep the group locked.
TEST_F(StageMapTest, AGroupPurchaseIsSavedWhole) {
  Store().SetInt("MyRuby", 30);
  EnterLobby();
  std::vector<std::string> events;
  // The observers are set after the lobby has loaded, so its own writes stay out of the list. Both
  // writes must come before the first commit; a write and commit for the rubies followed by a pair
  // for the lock would fail here.
  Store().SetWriteObserver(
      [&](std::string_view key) { events.push_back("write " + std::string(key)); });
  Store().SetCommitObserver([&](std::string_view key, const eng::PrefStore::Value&) {
    events.push_back("commit " + std::string(key));
  });
  StageInfoMgr::_stageInfoMgr->UnLockStage(0);
  EXPECT_EQ(events, (std::vector<std::string>{"write MyRuby", "write StageGroupLock_0",
                                              "commit MyRuby", "commit StageGroupLock_0"}));
}

TEST_F(StageMapTest, AStageOfGroupCListsItsWordsWithMeanings) {
  // Stage 30 is locked on a first visit, and a locked stage's click does not open the popup. Each
  // stage covers five words from five times its number, here 150 to 154.
  Clear(30, 0);
  EnterLobby();
  EXPECT_SCRIPT(
      "click Bn_Stage_30\n"
      "expect pref SelectStageNum 30\n"
      "expect pref MinWordNum 150\n"
      "expect pref MaxWordNum 154\n"
      "wait 1.5\n"
      "expect pos Panel_StageInfo 0 0\n");
  // Studied-language texts whole, pronunciation included; each meaning on the line below.
  EXPECT_EQ(Text("Label_QuestWordJp"), "kr150[p150]\n\nkr151\n\nkr152\n\nkr153\n\nkr154\n\n");
  // The leading newline moves the meanings down one line. Studied texts take the first, third and
  // fifth lines of their label and so on, and the meanings fall on the blank lines between.
  EXPECT_EQ(Text("Label_QuestWordKr"), "\nen150\n\nen151\n\nen152\n\nen153\n\nen154\n\n");
  EXPECT_EQ(Text("Label_QuestWordJp_A"), "");
  EXPECT_FALSE(Shown("Label_QuestInfinite_Rule"));
  for (int i = 0; i < 5; ++i) {
    const std::string entry = "WordStats_" + std::to_string(i);
    EXPECT_TRUE(Shown(entry));
    EXPECT_EQ(Get<WordStats>(entry)->_wordNum, 150 + i);
  }
  EXPECT_FALSE(SystemStateMgr::_systemStateMgr->_isInfiniteDungeon);
  EXPECT_TRUE(BackKeyMgr::_backKeyMgr->_isStageInfo);
}

// Each word entry has, beside its speaker, the bookmark control: it clicks the control that
// opens the bookmark popup ("Bn_ShowPopupSetBookmark"), which opens for that entry's word.
TEST_F(StageMapTest, AWordEntrysBookmarkControlOpensTheBookmarkPopup) {
  Clear(30, 0);
  EnterLobby();
  // Entry 2 is the third word of the stage, 150 + 2 = 152. The first wait lets the popup arrive
  // before its control is clicked.
  EXPECT_SCRIPT("click Bn_Stage_30\nwait 1.5\nclick Bn_BookmarkWord_2\nwait 1.5\n"
                "expect pos Panel_BookmarkPopup 0 0\nexpect text Label_BookmarkThisWord kr152\n");
  EXPECT_EQ(Get<WordStats>("WordStats_2")->_wordNum, 152);
  EXPECT_EQ(WordStats::_bookmarkWordNum, 152);
}

TEST_F(StageMapTest, AStageOfGroupBListsStudiedTextsOnly) {
  Clear(20, 1);
  EnterLobby();
  EXPECT_SCRIPT("click Bn_Stage_20\nexpect pref MinWordNum 100\nexpect pref MaxWordNum 104\n");
  EXPECT_EQ(Text("Label_QuestWordJp_A"), "kr100\n\nkr101\n\nkr102\n\nkr103\n\nkr104\n\n");
  EXPECT_EQ(Text("Label_QuestWordJp"), "");
  // The meanings are left out but their leading newline remains, so the label is not quite empty.
  EXPECT_EQ(Text("Label_QuestWordKr"), "\n");
}

TEST_F(StageMapTest, AnInfiniteDungeonShowsItsRulesInsteadOfWords) {
  Clear(81, 3);
  EnterLobby();
  // Stage 28 is open from the start, so its popup can show the word entries that the dungeon must
  // then hide. The dungeon's range spans all of group C: 28 * 5 = 140 to 81 * 5 + 4 = 409.
  EXPECT_SCRIPT(
      "click Bn_Stage_28\n"  // the word entries show first
      "click Bn_InfiniteDungeon_2\n"
      "expect pref SelectStageNum 100002\n"
      "expect pref MinWordNum 140\n"
      "expect pref MaxWordNum 409\n"
      "expect active Label_QuestInfinite_Rule\n"
      "expect text Label_QuestInfinite All questions of Level 3\\nwill appear\n");
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(Shown("WordStats_" + std::to_string(i)));
    EXPECT_FALSE(Shown("Bn_BookmarkWord_" + std::to_string(i)));
  }
  EXPECT_EQ(Text("Label_QuestWordJp"), "");
  EXPECT_EQ(Text("Label_QuestWordKr"), "");
  EXPECT_TRUE(SystemStateMgr::_systemStateMgr->_isInfiniteDungeon);
}

TEST_F(StageMapTest, LockedEntriesDoNotOpenThePopup) {
  EnterLobby();
  // A refused click must leave no selection or word range behind. The wait gives a wrongly opened
  // popup time to move before its resting place at -2000 is checked.
  EXPECT_SCRIPT(
      "click Bn_Stage_5\n"
      "click Bn_InfiniteDungeon_3\n"
      "expect pref SelectStageNum 0\n"
      "expect nopref MinWordNum\n"
      "expect text LabelWarningMessage You can enter after clearing\\nLevel 4 dungeon.\n"
      "wait 1\n"
      "expect pos Panel_StageInfo -2000 0\n");
  EXPECT_FALSE(BackKeyMgr::_backKeyMgr->_isStageInfo);
}

TEST_F(StageMapTest, StageRangesAreRegisteredOncePerRun) {
  EnterLobby();
  WordDataLoad* words = WordDataLoad::_wordDataLoad;
  ASSERT_NE(words, nullptr);
  EXPECT_TRUE(words->_allStageMinMaxWordInputEnd);
  ASSERT_EQ(words->_wordDataMin.size(), 137u);
  ASSERT_EQ(words->_wordDataMax.size(), 137u);
  EXPECT_EQ(words->_wordDataMin.at(30), 150);
  // The last stage ends at 136 * 5 + 4 = 684.
  EXPECT_EQ(words->_wordDataMax.at(136), 684);

  Log::SetCapture(true);
  engine.GetScenes().Load(kIntroSceneName);  // a second visit in the same run
  Frames(3);
  // The word data of the first visit must survive the reload with its 137 ranges, so the second
  // visit has nothing to register again.
  EXPECT_EQ(WordDataLoad::_wordDataLoad, words);  // the lobby's copy removed itself
  EXPECT_EQ(words->_wordDataMin.size(), 137u);
  EXPECT_FALSE(Log::Contains("already has"));
  EXPECT_EQ(tree.FindAll("Bn_Stage_0").size(), 1u);
}

TEST_F(StageMapTest, LongPagesScrollToTheirLastRowAndBack) {
  EnterLobby();
  SceneObject* list = Any("StagePageC");
  // Taken before any press, so that the checks below measure distance scrolled and not absolute
  // position.
  const float rest = list->LocalPosition().y;
  EXPECT_SCRIPT(
      "click Bn_ScrollDown_C\nclick Bn_ScrollDown_C\nclick Bn_ScrollDown_C\n"
      "click Bn_ScrollDown_C\nwait 1.5\n");
  // 14 rows from y = -10 down to -2090; five of them show at rest, down to -650.
  EXPECT_NEAR(list->LocalPosition().y - rest, 1440, 1);
  EXPECT_SCRIPT("click Bn_ScrollUp_C\nwait 1.5\n");
  // One press up moves back 480, which is three rows of 160.
  EXPECT_NEAR(list->LocalPosition().y - rest, 960, 1);
}

}  // namespace
}  // namespace qm::test
