#pragma once
// The device's back key in the lobby: closes what is on top, a popup first, then the open
// panel, and on the bare lobby slides in the pause panel. The manager keeps a model of what
// is open (one panel state and four popup flags) that the panels report to, and closes by
// clicking the open panel's or popup's own close control, so a key and a touch run the same
// code.
#include <string>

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
  void ClearFlags();
  void ClosePanel();
  // Sends "OnClick" to the control, as a touch would.
  static void Click(const std::string& name);
  // Runs the click actions of the control's button directly.
  static void InvokeClick(const std::string& name);
};

}  // namespace qm
