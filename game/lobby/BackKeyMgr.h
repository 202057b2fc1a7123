#pragma once
// The device's back key in the lobby: closes what is on top, a popup first, then the open
// panel, and on the bare lobby slides in the pause panel. The manager keeps a model of what
// is open (one panel state and the popup flags) that the panels report to, and closes by
// clicking the open panel's or popup's own close control, so a key and a touch run the same
// code.
//
// Panels and popups declare themselves where they are built: the state or flag that says
// they are open, and the close control the key uses. Adding a panel touches no code here.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace qm {

class BackKeyMgr : public eng::Behaviour {
 public:
  enum class GameState {
    Main = 0,
    Hero = 1,
    Achieve = 2,
    Option = 3,
    Shop = 4,
    DungeonA = 5,
    DungeonB = 6,
    DungeonC = 7,
    DungeonD = 8,
    DungeonE = 9,
    Quit = 10,
    PreLesson = 11,
    MiniGame = 12,
    MiniGamePlay = 13,
    DailyRecord = 14,
    MiniGame0 = 15,
    MiniGame1 = 16,
  };

  // How the key works a close control: a click ("OnClick" to the control, as a touch), or
  // running its button's click actions directly (for controls of the other button kind).
  enum class Closing { Click, Invoke };

  BackKeyMgr();

  static BackKeyMgr* _backKeyMgr;

  GameState _gameState = GameState::Main;
  bool _isStageInfo = false;  // the stage information popup is open
  bool _isPost = false;       // the mailbox is open
  bool _isHeroInfo = false;   // the hero buy popup is open
  bool _isGetHero = false;    // the new-hero popup is open

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // --- what the panels declare as they are built ---
  // While the lobby's state is `state`, the key closes the panel by `control`.
  void DeclarePanel(GameState state, std::string control, Closing closing = Closing::Click);
  // While `flag` is set, the key closes the popup by `control` and clears the flag. Popups go
  // before panels, the four of the lobby in their fixed order (new hero, mailbox, stage
  // information, hero purchase); others after them, in the order declared.
  void DeclarePopup(bool BackKeyMgr::*flag, std::string control, Closing closing = Closing::Click);
  // A popup of our own, beyond the four: open while `PopupOn(name)` was the last report of it.
  void DeclarePopup(std::string name, std::string control, Closing closing = Closing::Click);
  // What a popup of our own reports as it opens and closes (also the named messages "PopupOn"
  // and "PopupOff" with the popup's name).
  void PopupOn(std::string name);
  void PopupOff(std::string name);
  // The handler that puts the lobby into `state` ("GameStateChangeShop"); empty for Quit,
  // which only the key itself enters.
  static std::string StateHandlerName(GameState state);
  // The handler method of the same.
  using StateHandler = void (BackKeyMgr::*)();
  static StateHandler StateHandlerOf(GameState state);

  // --- what the panels report ---
  void GameStateChangeMain();
  void GameStateChangeHero();
  void GameStateChangeAchieve();
  void GameStateChangeOption();
  void GameStateChangeShop();
  void GameStateChangeDungeonA();
  void GameStateChangeDungeonB();
  void GameStateChangeDungeonC();
  void GameStateChangeDungeonD();
  void GameStateChangeDungeonE();
  void GameStateChangePreLesson();
  void GameStateChangeMiniGame();
  void GameStateChangeMiniGamePlay();
  void GameStateChangeDailyRecord();
  void GameStateChangeMiniGame0();
  void GameStateChangeMiniGame1();
  void GameStateChangeStageInfoOff();
  void GameStateChangeHeroInfoOff();
  void GameStateChangeGetHeroOff();
  void GameStateChangePostOff();
  void GameStateChangePostOn();

  // The back-key action: closes the topmost popup or panel, or opens the pause panel.
  void GameStateChange();

 private:
  struct Closer {
    std::string control;
    Closing closing = Closing::Click;
  };
  struct Popup {
    bool BackKeyMgr::*flag = nullptr;  // one of the four; else the popup is known by name
    std::string name;
    bool open = false;  // a popup known by name: whether it is open
    int rank = 0;       // place in the closing order
    Closer closer;
  };
  struct Panel {
    GameState state;
    Closer closer;
  };

  void ClearFlags();
  void ClosePanel();
  void AddPopup(Popup popup);
  bool& OpenFlagOf(Popup& popup) { return popup.flag ? this->*popup.flag : popup.open; }
  Popup* NamedPopup(const std::string& name);
  static void Close(const Closer& closer);

  std::vector<Popup> _popups;  // in closing order
  std::vector<Panel> _panels;
};

}  // namespace qm
