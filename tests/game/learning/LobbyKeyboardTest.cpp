// Keyboard play in the real lobby: a tour that opens every panel and popup with Tab and Return
// alone, walks each one's controls with Tab, and then checks that every control the lobby has
// was reached; Shift+Tab walks back; the tapping game keeps its arrows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/render/KeyboardFocus.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/TextInput.h"
#include "game/core/PlayerKeys.h"
#include "game/core/Wallet.h"
#include "game/core/WordRecords.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

class LobbyKeyboardTest : public LobbyTest {
 protected:
  // The more controls a screen has, the longer a walk around it: no screen of the lobby has
  // this many.
  static constexpr int kLongestWalk = 400;

  // Tab once around the screen's controls, from wherever the focus is.
  std::vector<std::string> Walk(eng::Key step = eng::Key::Tab) {
    if (Focused().empty()) Key(step);
    const std::string first = Focused();
    std::vector<std::string> seen;
    for (int i = 0; i < kLongestWalk && !first.empty(); ++i) {
      seen.push_back(Focused());
      Key(step);
      if (Focused() == first) break;
    }
    return seen;
  }
  // Walks the screen's controls, and notes every control shown at this moment anywhere (those
  // of a panel waiting off screen too): each must be reached somewhere on the tour.
  void Collect(const char* where) {
    const std::vector<std::string> seen = Walk();
    EXPECT_FALSE(seen.empty()) << "nothing takes the focus on " << where;
    _reached.insert(seen.begin(), seen.end());
    const std::set<std::string> shown = LobbyControls();
    _shown.insert(shown.begin(), shown.end());
  }
  // What the window sends as the player types: the text, to the input with the focus.
  void TypeKeys(const std::string& text) {
    engine.GetInput().QueueText(text);
    Frames(1);
  }
  void FocusOn(const std::string& name) {
    if (Focused().empty()) Key(eng::Key::Tab);
    for (int i = 0; i < kLongestWalk && Focused() != name; ++i) Key(eng::Key::Tab);
  }
  // Tab to the control and press Return on it, as a player without a mouse does.
  void PressKey(const std::string& name, double settle = 1.5) {
    FocusOn(name);
    ASSERT_EQ(Focused(), name) << name << " cannot be reached with Tab";
    Key(eng::Key::Return);
    Run(settle);
  }
  // Every button and text input of the lobby shown now (active, with a real size, enabled),
  // whether on screen or on a panel waiting off it.
  std::set<std::string> LobbyControls() {
    std::set<std::string> controls;
    for (const auto& root : tree.SceneRoots()) Visit(*root, controls);
    return controls;
  }
  void Visit(const eng::SceneObject& o, std::set<std::string>& out) {
    if (!o.ActiveInHierarchy()) return;  // hidden: templates, controls of other moments
    const auto* button = o.GetComponent<eng::Button>();
    const auto* input = o.GetComponent<eng::TextInput>();
    const auto* rect = o.GetComponent<eng::LayoutRect>();
    const bool sized = rect && rect->_width > 0 && rect->_height > 0;
    if (sized && ((button && button->IsInteractive()) || input)) out.insert(o.Name());
    for (size_t i = 0; i < o.ChildCount(); ++i) Visit(*o.Child(i), out);
  }
  void Scroll(const std::string& down, const char* where) {
    for (int i = 0; i < 5; ++i) {
      PressKey(down, 1.2);
      Collect(where);
    }
  }

  std::set<std::string> _reached, _shown;
};

TEST_F(LobbyKeyboardTest, EveryControlOfTheLobbyIsReachedWithTheKeyboardAlone) {
  Wallet::SetStored(Currency::Gold, 100000);
  Wallet::SetStored(Currency::Ruby, 200);
  keys::StageKey(12).Set(3);  // group A cleared: the princess's first letter waits
  keys::kBookmarkWords.Set("0,1,2,3,4,5");
  for (int id = 0; id < 8; ++id) {
    WordRecord r;
    r.asked = 2, r.right = 1, r.box = 1, r.dueDay = 1;
    records::Write(id, r);
  }
  EnterLobby();
  Run(1.5);  // the calendar builds its month after a second
  Collect("the lobby");

  PressKey("Bn_Open_Option");
  Collect("the options");
  PressKey("Bn_Close_Option");

  PressKey("Bn_Open_DungeonA");
  Collect("group A's page");
  PressKey("Bn_Stage_0");
  Collect("the stage popup");
  PressKey("Bn_BookmarkWord_0");
  Collect("the bookmark popup");
  PressKey("Bn_BookmarkNext");
  Collect("the bookmarks' second page");
  PressKey("Bn_RemoveThisWord");
  Collect("the bookmark popup of a word not kept");
  PressKey("Bn_Close_BookmarkPopup");
  PressKey("Bn_Close_StageInfo");
  PressKey("Bn_Close_DungeonA");

  for (const char* g : {"B", "C", "D"}) {
    const std::string letter = g;
    PressKey("Bn_Open_Dungeon" + letter);
    Collect(g);
    PressKey("Bn_UnLockStage" + letter, 3);  // the news of the unlock stands over the page 2 s
    Collect(g);
    if (letter != "B") Scroll("Bn_ScrollDown_" + letter, g);
    PressKey("Bn_Close_Dungeon" + letter);
  }
  PressKey("Bn_Open_DungeonE");
  Collect("the infinite dungeons");
  PressKey("Bn_Close_DungeonE");

  PressKey("Bn_Open_HeroList");
  Collect("the roster");
  PressKey("BnHeroSelect_1");
  Collect("the hero purchase");
  PressKey("Bn_BuyHero");
  Collect("the new hero");
  PressKey("Bn_Close_GetHero");
  PressKey("BnHeroSelect_2");
  PressKey("Bn_Close_PopupHeroBuy");
  PressKey("Bn_Close_HeroList");

  PressKey("Bn_Open_Shop");
  Collect("the shop");
  PressKey("Bn_GetFreeRuby");  // the local network's video over everything
  Collect("the video");
  PressKey("Bn_AdClose");
  PressKey("Bn_Close_Shop");

  for (const auto& [open, close] : std::vector<std::pair<std::string, std::string>>{
           {"Bn_Open_Achieve", "Bn_Close_Achieve"},
           {"Bn_Open_Post", "Bn_Close_Post"},
           {"Bn_PrincessPost", "Bn_Close_PrincessMessage"},
           {"Bn_Open_Calendar", "Bn_CloseCalender"},
           {"Bn_Open_PreLesson", "Bn_Close_PreLesson"}}) {
    PressKey(open);
    Collect(open.c_str());
    PressKey(close);
  }

  PressKey("Bn_Open_MiniGame");
  Collect("the mini-game menu");
  PressKey("Bn_MiniGame0");
  Collect("the tapping game");
  PressKey("Bn_StartMiniGame0", 0.5);
  Collect("the tapping game in play");
  Run(60);  // until a monster reaches the hero's back, and the reward has been shown
  PressKey("Bn_CloseMiniGame0");
  PressKey("Bn_MiniGame1");
  Collect("the card game");
  PressKey("Bn_PlayMiniGame1", 0.5);
  Collect("the card game in play");
  Run(90);  // its time runs out
  PressKey("Bn_CloseMiniGame1");
  PressKey("Bn_CloseMiniGame");

  PressKey("Bn_Open_MyWords");
  Collect("My words");
  PressKey("Bn_MyWords_Bookmarks");
  Collect("the bookmarks over My words");
  PressKey("Bn_Close_BookmarkPopup");
  PressKey("Bn_Close_MyWords");

  // The game service (its local stand-in): sign in by typing into the form, then every
  // panel its controls open.
  PressKey("Bn_Open_GameService");
  Collect("the game service signed out");
  PressKey("Bn_SignIn");
  Collect("the sign-in form");
  FocusOn("Input_ServiceId");
  TypeKeys("Knight_7");
  Key(eng::Key::Tab);
  ASSERT_EQ(Focused(), "Input_ServicePw");
  TypeKeys("pw_1234");
  PressKey("Bn_ServiceCreate", 3);
  Collect("the game service signed in");
  for (const auto& [open, close] : std::vector<std::pair<std::string, std::string>>{
           {"Bn_Leaderboard", "Bn_Close_Leaderboard"},
           {"Bn_Achievements", "Bn_Close_Achievements"}}) {
    PressKey(open, 3);
    Collect(open.c_str());
    PressKey(close);
  }
  PressKey("Bn_SaveToCloud", 3);
  PressKey("Bn_SavedGames", 3);
  Collect("the saved games");
  PressKey("Bn_Close_SavedGames");
  PressKey("Bn_LoadFromCloud", 3);
  Collect("the cloud restore");
  PressKey("Bn_Close_CloudRestore");
  PressKey("Bn_Close_GameService");

  Key(eng::Key::Back);  // the bare lobby's back key: the quit panel
  Run(1.5);
  Collect("the quit panel");
  PressKey("Bn_Close_Pause");

  const std::set<std::string> atTheEnd = LobbyControls();
  _shown.insert(atTheEnd.begin(), atTheEnd.end());
  std::vector<std::string> missed;
  for (const std::string& name : _shown) {
    if (!_reached.count(name)) missed.push_back(name);
  }
  EXPECT_GT(_shown.size(), 300u);
  for (const char* some : {"Bn_Stage_136", "Bn_UnLockStageD", "Bn_BuyHero", "Bn_Close_GetHero",
                           "Bn_AdClose", "Bn_PrincessPost", "Item34", "Bn_HeroTurnLeft",
                           "MatchCard_5", "Bn_SpeakMyWord_5", "Bn_RemoveBookmark_4",
                           "Bn_RemoveThisWord", "Bn_BookmarkThisWord", "Bn_AnswerTime", "Bn_Quit",
                           "Bn_Review", "Bn_StartStage", "Input_ServicePw", "Bn_SignOut",
                           "Bn_Board_3", "SavedGame_0", "Bn_RestoreCloud"}) {
    EXPECT_TRUE(_reached.count(some)) << some;
  }
  EXPECT_EQ(missed, std::vector<std::string>{}) << "controls the keyboard never reached";
}

TEST_F(LobbyKeyboardTest, ShiftTabWalksTheSameControlsBackAndArrowsMoveBetweenNeighbours) {
  EnterLobby();
  std::vector<std::string> forward = Walk(eng::Key::Tab);
  std::vector<std::string> backward = Walk(eng::Key::BackTab);
  ASSERT_GE(forward.size(), 10u);
  EXPECT_EQ(std::set<std::string>(forward.begin(), forward.end()),
            std::set<std::string>(backward.begin(), backward.end()));
  EXPECT_EQ(forward.front(), "Bn_Open_Option");  // the top of the screen first
  // The four group openers stand two by two.
  FocusOn("Bn_Open_DungeonA");
  const std::pair<eng::Key, const char*> moves[] = {{eng::Key::Right, "Bn_Open_DungeonB"},
                                                    {eng::Key::Down, "Bn_Open_DungeonD"},
                                                    {eng::Key::Left, "Bn_Open_DungeonC"},
                                                    {eng::Key::Up, "Bn_Open_DungeonA"}};
  for (const auto& [key, to] : moves) {
    Key(key);
    EXPECT_EQ(Focused(), to);
  }
}

TEST_F(LobbyKeyboardTest, TheTappingGameKeepsTheArrowsWhileItIsPlayed) {
  EnterLobby();
  EXPECT_SCRIPT("click Bn_Open_MiniGame\nwait 1.5\nclick Bn_MiniGame0\nwait 1.5\n");
  Key(eng::Key::Tab);
  const std::string before = Focused();
  Key(eng::Key::Down);
  EXPECT_NE(Focused(), before);  // before the game: the arrows move the focus
  EXPECT_SCRIPT("click Bn_StartMiniGame0\nframes 2\n");
  const std::string inPlay = Focused();
  for (eng::Key k : {eng::Key::Left, eng::Key::Right, eng::Key::Up, eng::Key::Down}) {
    Key(k);
    EXPECT_EQ(Focused(), inPlay);
  }
  EXPECT_TRUE(engine.GetFocus().ArrowsClaimed());
}

}  // namespace
}  // namespace qm::test
