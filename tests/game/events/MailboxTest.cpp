// The mailbox in the real lobby: which posts are listed and where, what receiving one credits
// (once), the badge, post files that break part-way, the version message, and the mailbox as
// the back key's popup.
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/core/PlayerKeys.h"
#include "game/events/PostItem.h"
#include "game/events/PostMgr.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/IntroMgr.h"
#include "tests/game/events/EventsFixture.h"

namespace qm::test {
namespace {

// Enters the lobby in the constructor, so a test can deliver a post file at once, and the player's
// id must be stored before that delivery. Three numbers are kept apart throughout: an entry's
// object is named after the index in its Post_ element, its receipt in the store after the post's
// id, and its height follows from its place in the list. Receipts outlive a visit while the list
// does not, so tests call EnterLobby and deliver again to stand for the next visit.
class MailboxTest : public EventsTest {
 protected:
  MailboxTest() { EnterLobby(); }

  // Null means that the post is not listed. The index is the one in the file: once post 0 is
  // received, Entry(1) can be the first in the list on the next visit.
  PostItem* Entry(int index) const { return Get<PostItem>("PostItem_" + std::to_string(index)); }
  int EntryCount() const {
    int count = 0;
    for (eng::SceneObject* o : tree.FindAll("Panel_ScrollView_Post")) {
      // An entry marked for destruction still hangs in the tree for a while, so it is left out of
      // the count.
      for (size_t i = 0; i < o->ChildCount(); ++i) count += o->Child(i)->IsDestroyPending() ? 0 : 1;
    }
    return count;
  }
  // Whether a finger at the centre of the active object reaches it (nothing drawn over it).
  bool TakesATouch(const std::string& name) const {
    eng::SceneObject* obj = tree.Find(name);
    const auto centre = eng::OnScreenCentre(obj);
    // False when the object has no centre on screen. Otherwise the hit must be this very object; a
    // cover or a child that takes the touch gives false too.
    return centre && eng::HitTest(tree, *centre) == obj;
  }
  bool Badge() const { return Active("Icon_PostBadge"); }
  // Clicks an entry twice within one frame, as a quick double tap.
  void Receive(int index) {
    const std::string name = "PostItem_" + std::to_string(index);
    // Both clicks run before the frame passes, so each use of this helper also checks that a
    // double tap pays once.
    EXPECT_SCRIPT("click " + name + "\nclick " + name + "\nframes 1\n");
  }
  bool Received(int index) const {
    PostItem* entry = Entry(index);
    if (!entry) return false;
    // Three signs must agree: the received sprite, a reward button that exists, and that button
    // hidden. A missing part gives false instead of a crash.
    const auto* bg = entry->Object()->GetComponent<eng::Sprite>();
    return bg && bg->_spriteName == PostItem::kReceivedSprite && entry->_bnGetReward.Get() &&
           !entry->_bnGetReward->ActiveSelf();
  }
};

TEST_F(MailboxTest, PostsAreListedByIndexWithTheirNameBodyRewardAndIcon) {
  // The rows are out of order on purpose, as 2, 0, 1, 1, 3, 4, so that document order alone would
  // fail the heights below.
  DeliverPosts(PostFile(Post(2, 30, 2, 1500) + Post(0, 10, 1, 1500) + Post(1, 20, 0, 0) +
                        Post(1, 21, 13, 7, "") + Post(3, 40, 10, -5) + Post(4, 50, 7, 9)));
  // Index order; two posts of one index in document order. The addressed post (kind 13, for
  // another player id) takes no place.
  struct Row {
    int index;
    float y;
    const char* name;
    const char* reward;  // "" where the template's empty text stays
    int iconSlot;        // -1: none
  } rows[] = {
      {0, -28, "[Post 10]", "1,500", 1},
      {1, -218, "[Post 20]", "", 0},
      {2, -408, "[Post 30]", "1,500", 2},
      {3, -598, "[Post 40]", "", 0},
      {4, -788, "[Post 50]", "9", -1},
  };
  // Entries stand 190 apart from -28 down, so index 3 is at -28 - 3 * 190 = -598. Rewards of 0 and
  // -5 leave the text empty, and kind 7 shows its amount but lights no icon.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    PostItem* entry = Entry(r.index);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->Object()->LocalPosition().y, r.y);
    EXPECT_EQ(entry->_labelItemName->Text(), r.name);
    EXPECT_EQ(entry->_labelReward->Text(), r.reward);
    // Each slot is checked, not just the expected one, so that a second icon left on is caught.
    for (int s = 0; s < PostItem::kIconSlots; ++s) {
      EXPECT_EQ(entry->_rewardIcon[s]->ActiveSelf(), s == r.iconSlot) << "slot " << s;
    }
  }
  EXPECT_EQ(Entry(2)->_labelItemInfo->Text(), "Body 30");
  EXPECT_EQ(EntryCount(), 5);
  // Six rows were delivered and five listed; the count follows the list, not the file.
  EXPECT_EQ(PostMgr::_postMgr->_dataCount, 5);
  EXPECT_TRUE(Badge());
  EXPECT_FALSE(Active("Label_PostEmpty"));
}

TEST_F(MailboxTest, ReceivingCreditsTheGiftOfItsKindOnce) {
  // The posts of kinds 11 to 13 are listed only for the player they name, so the id must match the
  // one given to each row below.
  keys::kUserId.Set("Player7");
  // Kinds 1, 2 and 3 add gold, rubies and energy, and 11, 12 and 13 do the same for an addressed
  // post. Only the gold message groups its thousands: 1500 reads "1,500" there and "1500" for the
  // others.
  struct Case {
    int kind, reward;
    int gold, rubies, energy;  // added
    const char* message;       // null: none, and no sound
  } cases[] = {
      {1, 1500, 1500, 0, 0, "Charged 1,500 Gold."},
      {2, 1500, 0, 1500, 0, "Charged 1500 Rubies."},
      {3, 1500, 0, 0, 1500, "Charged 1500 Energies."},
      {11, 250, 250, 0, 0, "Charged 250 Gold."},
      {12, 3, 0, 3, 0, "Charged 3 Rubies."},
      {13, 4, 0, 0, 4, "Charged 4 Energies."},
      {0, 500, 0, 0, 0, nullptr},
      {10, 500, 0, 0, 0, nullptr},
      {42, 500, 0, 0, 0, nullptr},
      // An operator's negative amount takes nothing away and says nothing.
      {1, -500, 0, 0, 0, nullptr},
      {2, -5, 0, 0, 0, nullptr},
  };
  std::string rows;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Ids start at 100 so that a receipt key cannot be mistaken for an index: the case at index 9,
    // with its reward of -500, is post 109 in the log line checked at the end.
    rows += Post(static_cast<int>(i), 100 + static_cast<int>(i), cases[i].kind, cases[i].reward,
                 "Player7");
  }
  DeliverPosts(PostFile(rows));
  ASSERT_EQ(EntryCount(), static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", reward " + std::to_string(c.reward));
    const int gold = Gold(), rubies = Rubies(), energy = Energy(), sounds = EffectsPlayed();
    // Without this wait the previous message would still be at its shown place, and the cases that
    // expect no message would read the old text.
    Run(2.1);  // the last message has left
    Receive(static_cast<int>(i));
    EXPECT_EQ(Gold() - gold, c.gold);
    EXPECT_EQ(Rubies() - rubies, c.rubies);
    EXPECT_EQ(Energy() - energy, c.energy);
    // Compared with the whole gold in the store, so it also holds for the cases that add none.
    EXPECT_EQ(Text("Label_MyGold"), IntroMgr::CurrencyText(Gold()));
    EXPECT_EQ(InfoShown(), c.message ? c.message : "");
    EXPECT_EQ(EffectsPlayed() - sounds, c.message ? 1 : 0);
    if (c.message) {
      EXPECT_EQ(LastEffect(), "Sound/Sound_6");
    }
    // A post that credits nothing still gets its receipt, or it would come back on each visit.
    EXPECT_EQ(Store().GetInt("Post_" + std::to_string(100 + i)), 1) << "received all the same";
    EXPECT_TRUE(Received(static_cast<int>(i)));
    // A received entry clicked again credits nothing.
    const int goldAfter = Gold(), rubiesAfter = Rubies(), energyAfter = Energy();
    Receive(static_cast<int>(i));
    EXPECT_EQ(Gold(), goldAfter);
    EXPECT_EQ(Rubies(), rubiesAfter);
    EXPECT_EQ(Energy(), energyAfter);
  }
  EXPECT_TRUE(eng::Log::Contains("post 109 carries a negative reward (-500)"));
}

// The gift and the receipt reach the disk together: no kill between them can pay a post
// that then shows again, or mark one received that paid nothing.
TEST_F(MailboxTest, AReceiptIsSavedWithItsGift) {
  DeliverPosts(PostFile(Post(0, 17, 1, 300)));
  const std::vector<std::string>& events = RecordStoreWrites();
  Receive(0);
  // The click comes twice, yet there is one pair of writes and one of commits, so the second click
  // stores nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"write MyGold", "write Post_17", "commit MyGold",
                                              "commit Post_17"}));
}

TEST_F(MailboxTest, AReceivedPostNeverShowsAgainAlsoWhenPublishedAgain) {
  const std::string file = PostFile(Post(0, 17, 1, 100) + Post(1, 18, 1, 200));
  DeliverPosts(file);
  Receive(0);
  EXPECT_EQ(Store().GetInt("Post_17"), 1);
  EnterLobby();  // the next visit, the same file
  DeliverPosts(file);
  EXPECT_EQ(Entry(0), nullptr);
  ASSERT_NE(Entry(1), nullptr);
  // Post 18 has index 1 but stands in the first place, because a post that is not listed leaves no
  // gap.
  EXPECT_FLOAT_EQ(Entry(1)->Object()->LocalPosition().y, PostMgr::kFirstEntryY);
  EXPECT_EQ(PostMgr::_postMgr->_dataCount, 1);
}

TEST_F(MailboxTest, AddressedPostsGoOnlyToThePlayerTheyName) {
  keys::kUserId.Set("Someone");
  const std::string file =
      PostFile(Post(0, 1, 11, 100, "Player7") + Post(1, 2, 12, 5, "player7") +
               Post(2, 3, 13, 5, "Player7"));
  DeliverPosts(file);
  EXPECT_EQ(EntryCount(), 0);
  EXPECT_FALSE(Badge());
  EXPECT_EQ(PostMgr::_postMgr->_dataCount, 0);

  // The same posts on the device of that player, for example after a restored backup: the
  // id is compared exactly, so the post for "player7" stays away.
  keys::kUserId.Set("Player7");
  EnterLobby();
  DeliverPosts(file);
  ASSERT_NE(Entry(0), nullptr);
  // Differs from the stored id only in the case of its first letter, which is enough to keep it
  // out.
  EXPECT_EQ(Entry(1), nullptr);
  ASSERT_NE(Entry(2), nullptr);
  // Index 2 is the second entry listed, so it stands one step of 190 below -28.
  EXPECT_FLOAT_EQ(Entry(2)->Object()->LocalPosition().y, -218);
  EXPECT_TRUE(Badge());
  const int gold = Gold();
  Receive(0);
  EXPECT_EQ(Gold(), gold + 100);
}

TEST_F(MailboxTest, TwoPostsWithOneIdAreBothListedUntilOneIsReceived) {
  const std::string file = PostFile(Post(0, 5, 1, 100) + Post(1, 5, 2, 3));
  DeliverPosts(file);
  ASSERT_NE(Entry(0), nullptr);
  ASSERT_NE(Entry(1), nullptr);
  Receive(0);
  EXPECT_NE(Entry(1), nullptr) << "the list stays until the lobby is left";
  EnterLobby();
  DeliverPosts(file);
  // The receipt is kept by id, so Post_5 covers both rows and the next listing drops the second
  // along with the one that was collected.
  EXPECT_EQ(EntryCount(), 0);
  EXPECT_FALSE(Badge());
}

TEST_F(MailboxTest, TheBadgeGoesWithTheLastWaitingEntryAndTheListStays) {
  DeliverPosts(PostFile(Post(0, 1) + Post(1, 2)));
  EXPECT_TRUE(Badge());
  // The later entry is received first, so the badge has to follow how many still wait and not the
  // state of the last in the list.
  Receive(1);
  EXPECT_TRUE(Badge());
  Receive(0);
  EXPECT_FALSE(Badge());
  EXPECT_EQ(EntryCount(), 2);
  EXPECT_TRUE(Received(0));
  EXPECT_TRUE(Received(1));
}

TEST_F(MailboxTest, OnlyPostsZeroTo999AreRead) {
  PostRow leadingZero;
  leadingZero.element = "Post_07";
  leadingZero.id = "70";
  // 999 is the last index read and 1000 the first left out. Post_07 is not taken for Post_7: the
  // number must stand without a leading zero.
  DeliverPosts(PostFile(Post(999, 1) + Post(1000, 2) + Post(1234, 3) + Element(leadingZero)));
  EXPECT_NE(Entry(999), nullptr);
  EXPECT_EQ(EntryCount(), 1);
  EXPECT_EQ(tree.FindAny("PostItem_7"), nullptr);
}

TEST_F(MailboxTest, AFileThatBreaksAtItsThirdPostKeepsTheEntriesBeforeIt) {
  engine.GetApp().platform = "Android";
  // PostFile names version 1.0.0, so a file read to its end would bring up the version message.
  // Its absence below shows that reading stopped at the broken post.
  engine.GetApp().version = "2.0.0";  // the file names another version
  // Written out raw, because PostRow has each attribute and so cannot leave one out.
  const auto third = [](const char* attributes) {
    return std::string("  <Post_2 ") + attributes + " />\n";
  };
  // Each case breaks one attribute of the third post. The last reward, 99999999999, is beyond the
  // 2147483647 that a signed 32-bit number holds.
  struct Case {
    const char* what;
    std::string broken;
  } cases[] = {
      {"no Reward", third(R"(Id="3" Kind="1" Name="N" Info="I" UserId="")")},
      {"no UserId", third(R"(Id="3" Kind="0" Name="N" Info="I" Reward="0")")},
      {"a Kind that is not a number", third(R"(Id="3" Kind="gold" Name="N" Info="I" Reward="1" UserId="")")},
      {"an Id that is not a number", third(R"(Id="7a" Kind="1" Name="N" Info="I" Reward="1" UserId="")")},
      {"a Reward with a fraction", third(R"(Id="3" Kind="1" Name="N" Info="I" Reward="1.5" UserId="")")},
      {"a Reward past 32 bits", third(R"(Id="3" Kind="1" Name="N" Info="I" Reward="99999999999" UserId="")")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& broken = c.broken;
    EnterLobby();
    // The fourth post is well formed; that it is missing too shows that the reading ends at the
    // broken one and does not skip over it.
    DeliverPosts(PostFile(Post(0, 1) + Post(1, 2) + broken + Post(3, 4)));
    EXPECT_NE(Entry(0), nullptr);
    EXPECT_NE(Entry(1), nullptr);
    EXPECT_EQ(Entry(2), nullptr);
    EXPECT_EQ(Entry(3), nullptr);
    // Two entries wait at this point, but the badge is set only after a file has been read
    // through.
    EXPECT_FALSE(Badge()) << "no badge update";
    EXPECT_EQ(InfoShown(), "") << "no version message";
  }
}

TEST_F(MailboxTest, TheVersionMessageShowsOnAndroidWhenTheStoreHasAnother) {
  // On Android a message needs a published version that differs from the running one, and a file
  // without a version counts as different. The other platforms stay silent even when 1.0.0 runs
  // and 1.0.1 is published.
  struct Case {
    const char* platform;
    const char* running;
    const char* published;  // null: the file has no Version element
    bool message;
  } cases[] = {
      {"Android", "1.0.0", "1.0.1", true},
      {"Android", "1.0.1", "1.0.1", false},
      {"Android", "1.0.0", nullptr, true},
      {"IPhonePlayer", "1.0.0", "1.0.1", false},
      {"Linux", "1.0.0", "1.0.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " " + c.running);
    engine.GetApp().platform = c.platform;
    engine.GetApp().version = c.running;
    EnterLobby();
    // No rows are delivered, so the version check is seen to work without posts, with the empty
    // label shown and no badge.
    DeliverPosts(PostFile("", c.published));
    EXPECT_EQ(InfoShown(), c.message ? PostMgr::kVersionMessage : "");
    EXPECT_FALSE(Badge());
    EXPECT_TRUE(Active("Label_PostEmpty"));
  }
}

TEST_F(MailboxTest, ATextThatIsNotAnXmlDocumentListsNothing) {
  // Set so that the missing version message comes from the unreadable text and not from the
  // platform.
  engine.GetApp().platform = "Android";
  DeliverPosts("<?xml version=\"1.0\"?><rows><Post_0 Id=\"1\"");
  EXPECT_EQ(EntryCount(), 0);
  EXPECT_FALSE(Badge());
  EXPECT_EQ(InfoShown(), "");
  EXPECT_TRUE(eng::Log::Contains("the post file is not an XML document"));
}

TEST_F(MailboxTest, TheMailboxIsTheBackKeysPopup) {
  auto* keys = BackKeyMgr::_backKeyMgr;
  DeliverPosts(PostFile(Post(0, 1)));
  EXPECT_SCRIPT(
      "click Bn_Open_Post\n"
      "wait 1.5\n"
      "expect pos Panel_Post 0 0\n");
  EXPECT_TRUE(TakesATouch("PostItem_0"));
  EXPECT_SCRIPT("click PostItem_0\nframes 1\nexpect pref Post_1 1\n");
  EXPECT_TRUE(keys->_isPost);
  // The key closes the mailbox and goes no further: the pause panel stays at 1500 and the state is
  // still Main.
  EXPECT_SCRIPT("key back\nwait 1.5\nexpect pos Panel_Post 1500 0\nexpect pos Panel_Pause 1500 0\n");
  EXPECT_FALSE(keys->_isPost);
  EXPECT_EQ(keys->_gameState, BackKeyMgr::GameState::Main);
  // The close control must clear the same flag as the back key, or the popup would count as open
  // after it has gone.
  EXPECT_SCRIPT("click Bn_Open_Post\nwait 1.5\nclick Bn_Close_Post\nwait 1.5\n"
                "expect pos Panel_Post 1500 0\n");
  EXPECT_FALSE(keys->_isPost);
}

TEST_F(MailboxTest, ALongListScrollsToItsLastEntry) {
  std::string rows;
  for (int i = 0; i < 8; ++i) rows += Post(i, i + 1);
  DeliverPosts(PostFile(rows));
  eng::SceneObject* list = tree.FindAny("Panel_ScrollView_Post");
  // Remembered before scrolling, because the upward clicks must end exactly here.
  const float rest = list->LocalPosition().y;
  EXPECT_SCRIPT("click Bn_Open_Post\nwait 1.5\n");
  for (int i = 0; i < 4; ++i) EXPECT_SCRIPT("click Bn_ScrollDown_Post\nwait 1.5\n");
  // The last entry stands above the page's footer; the list goes no further.
  const float lastOnScreen = list->LocalPosition().y + Entry(7)->Object()->LocalPosition().y;
  // The last entry must stand at -335 or higher to clear the footer, and less than one spacing
  // above that; at 190 a row this ends at -145. A lower value leaves it under the footer, a higher
  // one means that the list ran on past its end.
  EXPECT_GE(lastOnScreen, -420 + 85);
  EXPECT_LT(lastOnScreen, -420 + 85 + PostMgr::kEntrySpacing);
  EXPECT_TRUE(TakesATouch("PostItem_7"));
  // As many clicks up as down bring the list back to its rest, even where the clicks down had
  // already reached the end.
  for (int i = 0; i < 4; ++i) EXPECT_SCRIPT("click Bn_ScrollUp_Post\nwait 1.5\n");
  EXPECT_FLOAT_EQ(list->LocalPosition().y, rest);
}

}  // namespace
}  // namespace qm::test
