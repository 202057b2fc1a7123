// The princess's letters in the real lobby: which letter waits, one a lobby visit in order,
// the gifts paid once (also by the back key and during the glide), and the event in place
// of a fourth letter.
#include <initializer_list>
#include <string>

#include "game/core/PlayerKeys.h"
#include "game/events/PrincessPost.h"
#include "game/lobby/BackKeyMgr.h"
#include "tests/game/events/EventsFixture.h"

namespace qm::test {
namespace {

// Scenarios that need progress write stage and gift keys into the store before entering the lobby,
// because the waiting letter is settled on entry and a key changed later waits for the next visit.
// They then work the letter through scripted clicks and read back the gold, the store keys and the
// panel's position. Gift numbers tie it together: entry g of this table is the text of the letter
// whose taken mark is GetClearReward_g.
const char* const kLetters[] = {
    "Where are you, Hero? \nI'm sending you a gift to help you come.\nI'll wait. Take care.",
    "Hero, are you coming?\nI'm waiting for you.\nTake care.",
    "I was so happy to hear that you were near.\nI want to see you becoming stronger soon.\n"
    "I'll wait. Take care.",
};

class LettersTest : public EventsTest {
 protected:
  // Writes 3, which reads as cleared; the event scene's tests write 1 to the same effect.
  static void Clear(std::initializer_list<int> stages) {
    for (const int stage : stages) keys::StageKey(stage).Set(3);
  }
  // Leaves the mark that closing a letter would leave, without paying its gold.
  static void Taken(std::initializer_list<int> gifts) {
    for (const int g : gifts) keys::GetClearRewardKey(g).Set(1);
  }
  bool Icon() const { return Active("Bn_PrincessPost"); }
  // Needs a waiting letter, so call it after EnterLobby. The 1.5 seconds let the panel glide in to
  // 0, 0, its place while open.
  void OpenLetter() {
    EXPECT_SCRIPT("click Bn_PrincessPost\nwait 1.5\nexpect pos Panel_PrincessMessage 0 0\n");
  }
};

TEST_F(LettersTest, TheGiftKeysAreMadeTogetherWhenTheFirstIsMissing) {
  EnterLobby();
  for (int g = 0; g < 4; ++g) {
    // HasKey is asked as well as the value, because a read of 0 alone may not tell a stored 0 from
    // an absent key.
    EXPECT_TRUE(Store().HasKey("GetClearReward_" + std::to_string(g)));
    EXPECT_EQ(Store().GetInt("GetClearReward_" + std::to_string(g)), 0);
  }
}

TEST_F(LettersTest, AnExistingFirstGiftKeyLeavesTheOthersAbsent) {
  // Only key 0 decides whether the set is made, so storing it before the visit keeps the lobby
  // from adding keys 1 to 3.
  keys::GetClearRewardKey(0).Set(1);
  EnterLobby();
  EXPECT_SCRIPT("expect pref GetClearReward_0 1\nexpect nopref GetClearReward_1\n"
                "expect nopref GetClearReward_3\n");
}

// A letter waits when its stage is cleared and its gift is not taken, and the lowest such number
// wins. With stages 12 and 27 cleared and gift 0 taken it is letter 1; with only stage 81 cleared
// it is letter 2, although gifts 0 and 1 are untaken.
TEST_F(LettersTest, ThePendingLetterIsTheFirstClearedGroupsWhoseGiftWaits) {
  struct Case {
    const char* what;
    std::initializer_list<int> cleared, taken;
    int letter;  // -1: no icon
  } cases[] = {
      {"nothing cleared", {}, {}, -1},
      {"group A cleared", {12}, {}, 0},
      {"groups A and B", {12, 27}, {}, 0},
      {"A taken", {12, 27}, {0}, 1},
      {"only group C", {81}, {}, 2},
      {"all letters taken", {12, 27, 81}, {0, 1, 2}, -1},
      {"the event waits", {12, 27, 81, 136}, {0, 1, 2}, 3},
      {"the event taken", {12, 27, 81, 136}, {0, 1, 2, 3}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one store, so stages and gift marks go back to their start before each.
    // Stage 12 goes back to -1 and the others to 0; the first case shows that both read as not
    // cleared.
    for (const int stage : {12, 27, 81, 136}) keys::StageKey(stage).Set(stage == 12 ? -1 : 0);
    for (int g = 0; g < 4; ++g) keys::GetClearRewardKey(g).Set(0);
    Clear(c.cleared);
    Taken(c.taken);
    EnterLobby();
    EXPECT_EQ(Icon(), c.letter >= 0);
    EXPECT_EQ(Get<PrincessPost>("PrincessPost")->messageId, c.letter);
  }
}

TEST_F(LettersTest, LettersComeInOrderOneALobbyVisit) {
  Clear({12, 27});
  EnterLobby();
  OpenLetter();
  EXPECT_EQ(Text("Label_PrincessMessage"), kLetters[0]);
  EXPECT_EQ(Text("Label_PrincessGift"), "1,440");
  // Opening the letter already hides the icon, although stage 27 is cleared and its letter is
  // still to come.
  EXPECT_FALSE(Icon());
  const int gold = Gold(), sounds = EffectsPlayed();
  // One frame is enough: the gift is paid on the click, not when the letter has finished gliding
  // away.
  EXPECT_SCRIPT("click Bn_Close_PrincessMessage\nframes 1\nexpect pref GetClearReward_0 1\n");
  EXPECT_EQ(Gold(), gold + 1440);
  EXPECT_EQ(Text("Label_MyGold"), "1,440");
  EXPECT_EQ(InfoShown(), "Charged 1440 Golds");
  EXPECT_EQ(EffectsPlayed(), sounds + 1);
  EXPECT_EQ(LastEffect(), "Sound/Sound_6");
  Run(1.5);
  EXPECT_SCRIPT("expect pos Panel_PrincessMessage -2000 0\n");
  EXPECT_FALSE(Icon()) << "the next letter waits for the next visit";

  // Gift 0 is now marked as taken, so the same two cleared stages give letter 1 on this visit.
  EnterLobby();
  OpenLetter();
  EXPECT_EQ(Text("Label_PrincessMessage"), kLetters[1]);
}

TEST_F(LettersTest, EachLetterPaysItsGift) {
  const struct {
    int stage, gold;
    const char* message;
  } letters[] = {{12, 1440, "Charged 1440 Golds"},
                 {27, 3240, "Charged 3240 Golds"},
                 {81, 9720, "Charged 9720 Golds"}};
  // Nothing is reset between rounds. Closing letter g marks its gift, which makes the next cleared
  // stage's letter the first one waiting.
  for (int g = 0; g < 3; ++g) {
    SCOPED_TRACE(g);
    Clear({letters[g].stage});
    EnterLobby();
    OpenLetter();
    EXPECT_EQ(Text("Label_PrincessMessage"), kLetters[g]);
    const int gold = Gold();
    EXPECT_SCRIPT("click Bn_Close_PrincessMessage\nframes 1\n");
    EXPECT_EQ(Gold() - gold, letters[g].gold);
    EXPECT_EQ(InfoShown(), letters[g].message);
    Run(2.1);
  }
}

TEST_F(LettersTest, ALetterPaysOnceHoweverItIsClosed) {
  Clear({12});
  EnterLobby();
  OpenLetter();
  // Two quick clicks, and one more while the letter glides away.
  EXPECT_SCRIPT(
      "click Bn_Close_PrincessMessage\n"
      "click Bn_Close_PrincessMessage\n"
      "wait 0.2\n"
      "click Bn_Close_PrincessMessage\n"
      "wait 1.5\n");
  EXPECT_EQ(Gold(), 1440);
  // Its gift taken, the letter does not open again even when asked to.
  Get<PrincessPost>("PrincessPost")->Object()->SendMessage("ShowMessage");
  // The message sent above goes past the hidden icon straight to the letter's object, so this
  // shows that the taken mark itself keeps the panel at -2000.
  EXPECT_SCRIPT("wait 1.5\nexpect pos Panel_PrincessMessage -2000 0\n"
                "click Bn_Close_PrincessMessage\nframes 1\n");
  EXPECT_EQ(Gold(), 1440);
}

TEST_F(LettersTest, AGiftIsSavedWithItsTakenMark) {
  Clear({12});
  EnterLobby();
  OpenLetter();
  // Recording starts once the letter is open, so the list holds only what closing it writes. The
  // reference keeps growing with later events.
  const std::vector<std::string>& events = RecordStoreWrites();
  EXPECT_SCRIPT("click Bn_Close_PrincessMessage\nframes 1\n");
  // Both writes come before both commits. With the gold committed before the mark was even
  // written, a stop in between could pay the same letter again.
  EXPECT_EQ(events, (std::vector<std::string>{"write MyGold", "write GetClearReward_0",
                                              "commit MyGold", "commit GetClearReward_0"}));
}

TEST_F(LettersTest, TheBackKeyClosesTheLetterAsItsCloseControlDoes) {
  Clear({27});
  EnterLobby();
  auto* keys = BackKeyMgr::_backKeyMgr;
  OpenLetter();
  // The pause panel staying at 1500 shows that the letter used up the key press; the next press,
  // further down, does open the pause panel.
  EXPECT_SCRIPT("key back\nwait 1.5\nexpect pos Panel_PrincessMessage -2000 0\n"
                "expect pos Panel_Pause 1500 0\nexpect pref GetClearReward_1 1\n");
  EXPECT_EQ(Gold(), 3240);
  EXPECT_EQ(keys->_gameState, BackKeyMgr::GameState::Main);
  // The letter is closed: the key and its control do nothing more to it.
  EXPECT_SCRIPT("click Bn_Close_PrincessMessage\nframes 1\n");
  EXPECT_EQ(Gold(), 3240);
  EXPECT_SCRIPT("key back\nwait 1.5\nexpect pos Panel_Pause 0 0\n");
  EXPECT_EQ(Gold(), 3240);
}

TEST_F(LettersTest, AfterTheThreeLettersTheIconOpensTheEventAndPaysNothing) {
  Clear({12, 27, 81, 136});
  Taken({0, 1, 2});
  EnterLobby();
  ASSERT_TRUE(Icon());
  // The second click comes before the scene changes and must not disturb the load. The gold stays
  // 0 because this icon leads to a scene, not to a gift.
  EXPECT_SCRIPT("click Bn_PrincessPost\nclick Bn_PrincessPost\nuntil scene Princess_Event 1\n");
  EXPECT_EQ(Gold(), 0);
  EXPECT_EQ(Store().GetInt("GetClearReward_3"), 0) << "taken only when played to its end";
}

}  // namespace
}  // namespace qm::test
