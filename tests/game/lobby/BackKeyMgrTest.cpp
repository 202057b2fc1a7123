// The back key in the real lobby: every row of its priority table, the pause panel, and the
// panels of this lobby closed by key as by touch. Panels that later lobby parts bring are
// stood in for by recording close controls made and declared in the test, as their builders
// will declare theirs; where the lobby has the control already, its clicks are recorded.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/lobby/BackKeyMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

using namespace eng;
using State = BackKeyMgr::GameState;

// Notes "<name>" when its object is sent "OnClick" and "<name>:invoked" when its button's
// click actions are run directly.
class ClickLog : public Behaviour {
 public:
  explicit ClickLog(std::vector<std::string>* log) : _log(log) {
    Handle("OnClick", &ClickLog::Clicked);
    Handle("Invoked", &ClickLog::Invoked);
  }
  std::vector<std::string>* _log;
  void Clicked() { _log->push_back(Object()->Name()); }
  void Invoked() { _log->push_back(Object()->Name() + ":invoked"); }
};

class BackKeyMgrTest : public LobbyTest {
 protected:
  BackKeyMgrTest() { EnterLobby(); }

  BackKeyMgr& Keys() { return *BackKeyMgr::_backKeyMgr; }
  // A close control of a panel this lobby does not have yet. One that the key closes by
  // invoking its button gets a button whose action notes the invocation, so the two ways of
  // clicking can be told apart.
  SceneObject* StandIn(const std::string& name, BackKeyMgr::Closing closing) {
    SceneObject* control = tree.Create(name);
    control->AddComponent<ClickLog>(&clicked);
    if (closing == BackKeyMgr::Closing::Invoke) {
      control->AddComponent<Button>()->OnClick(control, "Invoked");
    }
    return control;
  }
  // The lobby's own close control `name`, its clicks noted, when it has one (true); else a
  // stand-in (false).
  bool Real(const std::string& name, BackKeyMgr::Closing closing) {
    if (SceneObject* control = tree.FindAny(name)) {
      control->AddComponent<ClickLog>(&clicked);
      return true;
    }
    StandIn(name, closing);
    return false;
  }
  void StandInPanel(State state, const std::string& name,
                    BackKeyMgr::Closing closing = BackKeyMgr::Closing::Click) {
    if (!Real(name, closing)) Keys().DeclarePanel(state, name, closing);
  }
  void StandInPopup(bool BackKeyMgr::*flag, const std::string& name) {
    if (!Real(name, BackKeyMgr::Closing::Click)) Keys().DeclarePopup(flag, name);
  }
  void Back() {
    engine.GetInput().QueueKeyPress(Key::Back);
    Frames(1);
  }

  std::vector<std::string> clicked;
};

TEST_F(BackKeyMgrTest, EachPanelStateClicksItsCloseControl) {
  struct Case {
    const char* handler;
    State state;
    const char* control;  // null: the key does nothing
    const char* expected;
    BackKeyMgr::Closing closing = BackKeyMgr::Closing::Click;
  } cases[] = {
      // The states of panels the lobby has close their real panels (tests/game/minigames,
      // tests/game/events, and the real-lobby cases below).
      {"GameStateChangeMiniGamePlay", State::MiniGamePlay, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    clicked.clear();
    if (c.control) StandInPanel(c.state, c.control, c.closing);
    Keys().Object()->SendMessage(c.handler);
    EXPECT_EQ(Keys()._gameState, c.state) << c.handler;
    Back();
    std::vector<std::string> expected;
    if (c.expected) expected.push_back(c.expected);
    EXPECT_EQ(clicked, expected) << c.handler;
    // The closing control returns the state itself; the key leaves it as it was.
    EXPECT_EQ(Keys()._gameState, c.state) << c.handler;
  }
}

TEST_F(BackKeyMgrTest, PopupsCloseBeforePanelsInTheirOrder) {
  // Declared in another order than the one they close in.
  StandInPopup(&BackKeyMgr::_isHeroInfo, "Bn_Close_PopupHeroBuy");
  StandInPopup(&BackKeyMgr::_isPost, "Bn_Close_Post");
  StandInPopup(&BackKeyMgr::_isGetHero, "Bn_Close_GetHero");
  StandInPanel(State::Hero, "Bn_Close_HeroList");
  Keys().Object()->SendMessage("GameStateChangeHero");
  Keys().Object()->SendMessage("GameStateChangePostOn");
  Keys()._isHeroInfo = true;
  Keys()._isGetHero = true;
  // The lobby's own popups are open, as their flags say.
  for (const char* popup : {"PopupHeroBuy", "PopupNewHeroGet"}) tree.FindAny(popup)->SetActive(true);
  Back();
  // Closing the new-hero popup reports both hero popups closed (after a purchase the buy popup
  // is gone already); open the buy popup again to see it close in its turn.
  EXPECT_FALSE(Keys()._isHeroInfo);
  Keys()._isHeroInfo = true;
  for (int i = 0; i < 3; ++i) Back();
  const std::vector<std::string> order{"Bn_Close_GetHero", "Bn_Close_Post", "Bn_Close_PopupHeroBuy",
                                       "Bn_Close_HeroList"};
  EXPECT_EQ(clicked, order);
  EXPECT_FALSE(Keys()._isGetHero || Keys()._isPost || Keys()._isHeroInfo || Keys()._isStageInfo);
}

// A popup of our own, beyond the lobby's four, is opened and closed by name; it closes after
// them and before the open panel.
TEST_F(BackKeyMgrTest, APopupOfOurOwnClosesAfterTheLobbysOwn) {
  StandIn("Bn_Close_Letter", BackKeyMgr::Closing::Click);
  Keys().DeclarePopup("Letter", "Bn_Close_Letter");
  StandInPopup(&BackKeyMgr::_isPost, "Bn_Close_Post");
  StandInPanel(State::Hero, "Bn_Close_HeroList");
  Keys().Object()->SendMessage("GameStateChangeHero");
  Keys().Object()->SendMessage("PopupOn", std::string("Letter"));
  Keys()._isPost = true;
  for (int i = 0; i < 3; ++i) Back();
  EXPECT_EQ(clicked,
            (std::vector<std::string>{"Bn_Close_Post", "Bn_Close_Letter", "Bn_Close_HeroList"}));

  clicked.clear();
  Keys().Object()->SendMessage("GameStateChangeHero");  // the panel is open again
  Keys().PopupOn("Letter");
  Keys().PopupOff("Letter");  // closed by its own control
  Back();
  EXPECT_EQ(clicked, (std::vector<std::string>{"Bn_Close_HeroList"}));
}

TEST_F(BackKeyMgrTest, FlagHandlersClearAndSetTheirFlags) {
  Keys()._isHeroInfo = Keys()._isGetHero = Keys()._isStageInfo = true;
  Keys().Object()->SendMessage("GameStateChangeGetHeroOff");
  EXPECT_FALSE(Keys()._isHeroInfo);
  EXPECT_FALSE(Keys()._isGetHero);
  Keys().Object()->SendMessage("GameStateChangeStageInfoOff");
  EXPECT_FALSE(Keys()._isStageInfo);
  Keys().Object()->SendMessage("GameStateChangePostOn");
  EXPECT_TRUE(Keys()._isPost);
  Keys().Object()->SendMessage("GameStateChangePostOff");
  EXPECT_FALSE(Keys()._isPost);
  Keys()._isHeroInfo = true;
  Keys().Object()->SendMessage("GameStateChangeHeroInfoOff");
  EXPECT_FALSE(Keys()._isHeroInfo);
}

TEST_F(BackKeyMgrTest, TheBareLobbyOpensAndClosesThePausePanel) {
  EXPECT_EQ(Keys()._gameState, State::Main);
  EXPECT_SCRIPT(
      "key back\n"
      "wait 1.5\n"
      "expect pos Panel_Pause 0 0\n"
      "key back\n"  // clicks "Bn_Close_Pause"
      "wait 1.5\n"
      "expect pos Panel_Pause 1500 0\n");
  EXPECT_EQ(Keys()._gameState, State::Main);
  EXPECT_SCRIPT("key back\nframes 1\n");
  EXPECT_EQ(Keys()._gameState, State::Quit);
}

TEST_F(BackKeyMgrTest, TheStagePopupClosesBeforeItsPage) {
  Store().SetInt("StageGroupLock_1", 1);
  EXPECT_SCRIPT(
      "click Bn_Open_DungeonC\n"
      "click Bn_Stage_28\n"
      "wait 1.5\n"
      "expect pos Panel_DungeonC 0 0\n"
      "expect pos Panel_StageInfo 0 0\n"
      "key back\n"
      "wait 1.5\n"
      "expect pos Panel_StageInfo -2000 0\n"
      "expect pos Panel_DungeonC 0 0\n");
  EXPECT_FALSE(Keys()._isStageInfo);
  EXPECT_EQ(Keys()._gameState, State::DungeonC);
  EXPECT_SCRIPT("key back\nwait 1.5\nexpect pos Panel_DungeonC 1500 0\n");
  EXPECT_EQ(Keys()._gameState, State::Main);
}

TEST_F(BackKeyMgrTest, EveryLobbyPanelOpensAndClosesByKeyAsByTouch) {
  struct Case {
    const char* opener;
    const char* panel;
    State state;
    const char* parked;
  } cases[] = {
      {"Bn_Open_DungeonA", "Panel_DungeonA", State::DungeonA, "1500 0"},
      {"Bn_Open_DungeonB", "Panel_DungeonB", State::DungeonB, "1500 0"},
      {"Bn_Open_DungeonC", "Panel_DungeonC", State::DungeonC, "1500 0"},
      {"Bn_Open_DungeonD", "Panel_DungeonD", State::DungeonD, "1500 0"},
      {"Bn_Open_DungeonE", "Panel_DungeonE", State::DungeonE, "1500 0"},
      {"Bn_Open_Option", "Panel_Option", State::Option, "1500 0"},
      {"Bn_Open_PreLesson", "Panel_PreLesson", State::PreLesson, "1500 0"},
      {"Bn_Open_HeroList", "Panel_HeroList", State::Hero, "1500 0"},
      {"Bn_Open_Shop", "Panel_Shop", State::Shop, "1500 0"},
      {"Bn_Open_Achieve", "Panel_Achieve", State::Achieve, "1500 0"},
      {"Bn_Open_Calendar", "CalendarGroup", State::DailyRecord, "1500 0"},
  };
  for (const Case& c : cases) {
    const std::string panel = c.panel;
    EXPECT_SCRIPT(std::string("click ") + c.opener + "\nwait 1.5\nexpect pos " + panel + " 0 0\n");
    EXPECT_EQ(Keys()._gameState, c.state) << c.opener;
    EXPECT_SCRIPT("key back\nwait 1.5\nexpect pos " + panel + " " + c.parked + "\n");
    EXPECT_EQ(Keys()._gameState, State::Main) << c.opener;
  }
}

TEST_F(BackKeyMgrTest, EveryCloseControlTheKeyUsesExistsInTheLobby) {
  for (const char* name : {"Bn_Close_DungeonA", "Bn_Close_DungeonB", "Bn_Close_DungeonC",
                           "Bn_Close_DungeonD", "Bn_Close_DungeonE", "Bn_Close_StageInfo",
                           "Bn_Close_Option", "Bn_Close_PreLesson", "Bn_Close_Pause", "Bn_Quit",
                           "Bn_Close_Post", "Bn_CloseCalender", "Bn_Close_PrincessMessage",
                           "Bn_Close_HeroList", "Bn_Close_Shop", "Bn_Close_Achieve"}) {
    EXPECT_EQ(tree.FindAll(name).size(), 1u) << name;
    EXPECT_NE(tree.Find(name), nullptr) << name << " is not active";
  }
  // The popups' controls, shown with their popups.
  for (const char* name : {"Bn_Close_PopupHeroBuy", "Bn_Close_GetHero"}) {
    EXPECT_EQ(tree.FindAll(name).size(), 1u) << name;
  }
}

// An ad left over the lobby by the battle's departure is closed by the key before anything of
// the lobby beneath it.
TEST_F(BackKeyMgrTest, AnAdOnScreenIsClosedFirst) {
  engine.GetAds().LoadInterstitial("test");
  engine.GetAds().ShowInterstitial({});
  ASSERT_TRUE(engine.GetAds().OverlayShown());
  Back();
  Frames(1);
  EXPECT_FALSE(engine.GetAds().OverlayShown());
  EXPECT_EQ(Keys()._gameState, State::Main) << "the pause panel did not open under the ad";
  Back();
  EXPECT_EQ(Keys()._gameState, State::Quit);
}

}  // namespace
}  // namespace qm::test
