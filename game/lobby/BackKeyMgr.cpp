#include "game/lobby/BackKeyMgr.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/SpringPosition.h"

namespace qm {
using namespace eng;

BackKeyMgr* BackKeyMgr::_backKeyMgr = nullptr;

namespace {

SceneObject* Control(const std::string& name) {
  SceneObject* o = Engine::Current().Tree().Find(name);
  if (!o) Log::Warn("Back key: no active control '{}' to close with", name);
  return o;
}

}  // namespace

BackKeyMgr::BackKeyMgr() {
  Handle("GameStateChangeMain", &BackKeyMgr::GameStateChangeMain);
  Handle("GameStateChangeHero", &BackKeyMgr::GameStateChangeHero);
  Handle("GameStateChangeAchieve", &BackKeyMgr::GameStateChangeAchieve);
  Handle("GameStateChangeOption", &BackKeyMgr::GameStateChangeOption);
  Handle("GameStateChangeShop", &BackKeyMgr::GameStateChangeShop);
  Handle("GameStateChangeDungeonA", &BackKeyMgr::GameStateChangeDungeonA);
  Handle("GameStateChangeDungeonB", &BackKeyMgr::GameStateChangeDungeonB);
  Handle("GameStateChangeDungeonC", &BackKeyMgr::GameStateChangeDungeonC);
  Handle("GameStateChangeDungeonD", &BackKeyMgr::GameStateChangeDungeonD);
  Handle("GameStateChangeDungeonE", &BackKeyMgr::GameStateChangeDungeonE);
  Handle("GameStateChangePreLesson", &BackKeyMgr::GameStateChangePreLesson);
  Handle("GameStateChangeMiniGame", &BackKeyMgr::GameStateChangeMiniGame);
  Handle("GameStateChangeMiniGamePlay", &BackKeyMgr::GameStateChangeMiniGamePlay);
  Handle("GameStateChangeDailyRecord", &BackKeyMgr::GameStateChangeDailyRecord);
  Handle("GameStateChangeMiniGame0", &BackKeyMgr::GameStateChangeMiniGame0);
  Handle("GameStateChangeMiniGame1", &BackKeyMgr::GameStateChangeMiniGame1);
  Handle("GameStateChangeStageInfoOff", &BackKeyMgr::GameStateChangeStageInfoOff);
  Handle("GameStateChangeHeroInfoOff", &BackKeyMgr::GameStateChangeHeroInfoOff);
  Handle("GameStateChangeGetHeroOff", &BackKeyMgr::GameStateChangeGetHeroOff);
  Handle("GameStateChangePostOff", &BackKeyMgr::GameStateChangePostOff);
  Handle("GameStateChangePostOn", &BackKeyMgr::GameStateChangePostOn);
}

void BackKeyMgr::Awake() {
  _backKeyMgr = this;
}

void BackKeyMgr::OnDestroy() {
  if (_backKeyMgr == this) _backKeyMgr = nullptr;
}

void BackKeyMgr::Start() {
  ClearFlags();
}

void BackKeyMgr::ClearFlags() {
  _isStageInfo = _isPost = _isHeroInfo = _isGetHero = false;
}

void BackKeyMgr::Update() {
  if (Input::GetKeyUp(Key::Escape)) GameStateChange();
}

// --- state handlers ---

void BackKeyMgr::GameStateChangeMain() {
  _gameState = GameState::Main;
}
void BackKeyMgr::GameStateChangeHero() {
  _gameState = GameState::Hero;
}
void BackKeyMgr::GameStateChangeAchieve() {
  _gameState = GameState::Achieve;
}
void BackKeyMgr::GameStateChangeOption() {
  _gameState = GameState::Option;
}
void BackKeyMgr::GameStateChangeShop() {
  _gameState = GameState::Shop;
}
void BackKeyMgr::GameStateChangeDungeonA() {
  _gameState = GameState::DungeonA;
}
void BackKeyMgr::GameStateChangeDungeonB() {
  _gameState = GameState::DungeonB;
}
void BackKeyMgr::GameStateChangeDungeonC() {
  _gameState = GameState::DungeonC;
}
void BackKeyMgr::GameStateChangeDungeonD() {
  _gameState = GameState::DungeonD;
}
void BackKeyMgr::GameStateChangeDungeonE() {
  _gameState = GameState::DungeonE;
}
void BackKeyMgr::GameStateChangePreLesson() {
  _gameState = GameState::PreLesson;
}
void BackKeyMgr::GameStateChangeMiniGame() {
  _gameState = GameState::MiniGame;
}
void BackKeyMgr::GameStateChangeMiniGamePlay() {
  _gameState = GameState::MiniGamePlay;
}
void BackKeyMgr::GameStateChangeDailyRecord() {
  _gameState = GameState::DailyRecord;
}
void BackKeyMgr::GameStateChangeMiniGame0() {
  _gameState = GameState::MiniGame0;
}
void BackKeyMgr::GameStateChangeMiniGame1() {
  _gameState = GameState::MiniGame1;
}

void BackKeyMgr::GameStateChangeStageInfoOff() {
  _isStageInfo = false;
}
void BackKeyMgr::GameStateChangeHeroInfoOff() {
  _isHeroInfo = false;
}
void BackKeyMgr::GameStateChangeGetHeroOff() {
  _isHeroInfo = _isGetHero = false;
}
void BackKeyMgr::GameStateChangePostOff() {
  _isPost = false;
}
void BackKeyMgr::GameStateChangePostOn() {
  _isPost = true;
}

// --- the back key ---

void BackKeyMgr::GameStateChange() {
  if (_isGetHero) {
    _isGetHero = false;
    Click("Bn_Close_GetHero");
  } else if (_isPost) {
    _isPost = false;
    Click("Bn_Close_Post");
  } else if (_isStageInfo) {
    _isStageInfo = false;
    Click("Bn_Close_StageInfo");
  } else if (_isHeroInfo) {
    _isHeroInfo = false;
    Click("Bn_Close_PopupHeroBuy");
  } else {
    ClosePanel();
  }
}

void BackKeyMgr::ClosePanel() {
  switch (_gameState) {
    case GameState::Main:
      _gameState = GameState::Quit;
      SpringPosition::Begin(Engine::Current().Tree().FindAny("Panel_Pause"), {0, 0, 0});
      return;
    case GameState::Hero:
      return Click("Bn_Close_HeroList");
    case GameState::Achieve:
      return Click("Bn_Close_Achieve");
    case GameState::Option:
      return Click("Bn_Close_Option");
    case GameState::Shop:
      return Click("Bn_Close_Shop");
    case GameState::DungeonA:
      return Click("Bn_Close_DungeonA");
    case GameState::DungeonB:
      return Click("Bn_Close_DungeonB");
    case GameState::DungeonC:
      return Click("Bn_Close_DungeonC");
    case GameState::DungeonD:
      return Click("Bn_Close_DungeonD");
    case GameState::DungeonE:
      return Click("Bn_Close_DungeonE");
    case GameState::Quit:
      return Click("Bn_Close_Pause");
    case GameState::PreLesson:
      return Click("Bn_Close_PreLesson");
    case GameState::MiniGame:
      return Click("Bn_CloseMiniGame");
    case GameState::MiniGamePlay:
      return;  // a mini-game in play ignores the key
    case GameState::DailyRecord:
      return InvokeClick("Bn_CloseCalender");
    case GameState::MiniGame0:
      return Click("Bn_CloseMiniGame0");
    case GameState::MiniGame1:
      return InvokeClick("Bn_CloseMiniGame1");
  }
}

void BackKeyMgr::Click(const std::string& name) {
  if (SceneObject* control = Control(name)) control->SendMessage("OnClick");
}

void BackKeyMgr::InvokeClick(const std::string& name) {
  SceneObject* control = Control(name);
  auto* button = control ? control->GetComponent<Button>() : nullptr;
  if (!button) {
    if (control) Log::Warn("Back key: '{}' has no button to invoke", name);
    return;
  }
  button->Click();
}

}  // namespace qm
