/*
 * Decides what one release of the back key closes in the lobby. Panels and popups are declared
 * with the name of the control that closes them, and messages keep the current state and the open
 * marks up to date. A press goes to an ad overlay first, then to the first open popup in rank
 * order, then to the panel of the current state. Closing works through the named control, so the
 * panel's own close action runs as if the player had used it.
 */
#include "game/lobby/BackKeyMgr.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/SpringPosition.h"

namespace qm {
using namespace eng;

BackKeyMgr* BackKeyMgr::_backKeyMgr = nullptr;

namespace {

using State = BackKeyMgr::GameState;

// Ties a state to its message name and its method. The constructor registers from these rows and
// the lookups below read them, so name and method cannot drift apart.
struct StateRow {
  State state;
  const char* handler;
  BackKeyMgr::StateHandler method;
};

// The states the panels report, each by its own handler.
constexpr StateRow kStates[] = {
    {State::Main, "GameStateChangeMain", &BackKeyMgr::GameStateChangeMain},
    {State::Hero, "GameStateChangeHero", &BackKeyMgr::GameStateChangeHero},
    {State::Achieve, "GameStateChangeAchieve", &BackKeyMgr::GameStateChangeAchieve},
    {State::Option, "GameStateChangeOption", &BackKeyMgr::GameStateChangeOption},
    {State::Shop, "GameStateChangeShop", &BackKeyMgr::GameStateChangeShop},
    {State::DungeonA, "GameStateChangeDungeonA", &BackKeyMgr::GameStateChangeDungeonA},
    {State::DungeonB, "GameStateChangeDungeonB", &BackKeyMgr::GameStateChangeDungeonB},
    {State::DungeonC, "GameStateChangeDungeonC", &BackKeyMgr::GameStateChangeDungeonC},
    {State::DungeonD, "GameStateChangeDungeonD", &BackKeyMgr::GameStateChangeDungeonD},
    {State::DungeonE, "GameStateChangeDungeonE", &BackKeyMgr::GameStateChangeDungeonE},
    {State::PreLesson, "GameStateChangePreLesson", &BackKeyMgr::GameStateChangePreLesson},
    {State::MiniGame, "GameStateChangeMiniGame", &BackKeyMgr::GameStateChangeMiniGame},
    {State::MiniGamePlay, "GameStateChangeMiniGamePlay", &BackKeyMgr::GameStateChangeMiniGamePlay},
    {State::DailyRecord, "GameStateChangeDailyRecord", &BackKeyMgr::GameStateChangeDailyRecord},
    {State::MiniGame0, "GameStateChangeMiniGame0", &BackKeyMgr::GameStateChangeMiniGame0},
    {State::MiniGame1, "GameStateChangeMiniGame1", &BackKeyMgr::GameStateChangeMiniGame1},
};

// Null for a state without a row, such as Quit, which ClosePanel sets directly; callers must allow
// for that.
const StateRow* RowOf(State state) {
  for (const StateRow& row : kStates) {
    if (row.state == state) return &row;
  }
  return nullptr;
}

// The lobby's four popups, in the order the key closes them.
constexpr bool BackKeyMgr::*kPopupOrder[] = {&BackKeyMgr::_isGetHero, &BackKeyMgr::_isPost,
                                             &BackKeyMgr::_isStageInfo, &BackKeyMgr::_isHeroInfo};

}  // namespace

BackKeyMgr::BackKeyMgr() {
  for (const StateRow& row : kStates) Handle(row.handler, row.method);
  Handle("GameStateChangeStageInfoOff", &BackKeyMgr::GameStateChangeStageInfoOff);
  Handle("GameStateChangeHeroInfoOff", &BackKeyMgr::GameStateChangeHeroInfoOff);
  Handle("GameStateChangeGetHeroOff", &BackKeyMgr::GameStateChangeGetHeroOff);
  Handle("GameStateChangePostOff", &BackKeyMgr::GameStateChangePostOff);
  Handle("GameStateChangePostOn", &BackKeyMgr::GameStateChangePostOn);
  Handle("PopupOn", &BackKeyMgr::PopupOn);
  Handle("PopupOff", &BackKeyMgr::PopupOff);
}

void BackKeyMgr::Awake() {
  _backKeyMgr = this;
}

void BackKeyMgr::OnDestroy() {
  // A newer instance may already have taken the pointer in its Awake, and must keep it.
  if (_backKeyMgr == this) _backKeyMgr = nullptr;
}

void BackKeyMgr::Start() {
  ClearFlags();
}

void BackKeyMgr::ClearFlags() {
  // Fixed popups keep their open mark in these members, named ones in Popup::open, so both places
  // are reset. The declarations themselves stay.
  _isStageInfo = _isPost = _isHeroInfo = _isGetHero = false;
  for (Popup& popup : _popups) popup.open = false;
}

void BackKeyMgr::Update() {
  // Acts on the release, so holding the key down closes one thing, not several.
  if (!Input::GetKeyUp(Key::Back)) return;
  // An ad over the lobby (one shown as the battle was left stays over the next scene) is what
  // the key closes first.
  if (Ads::Network().OverlayShown()) {
    if (SceneObject* close = Engine::Current().Tree().Find("Bn_AdClose")) {
      close->SendMessage("OnClick");
    }
    // The press is used up even if the close button was not found, so nothing beneath the ad
    // closes unseen.
    return;
  }
  GameStateChange();
}

// --- declarations ---

void BackKeyMgr::DeclarePanel(GameState state, std::string control, Closing closing) {
  // ClosePanel takes the first entry that matches, so a second declaration for the same state has
  // no effect.
  _panels.push_back({state, {std::move(control), closing}});
}

void BackKeyMgr::DeclarePopup(bool BackKeyMgr::*flag, std::string control, Closing closing) {
  const auto fixed = std::find(std::begin(kPopupOrder), std::end(kPopupOrder), flag);
  // Only the four listed flags have a rank; another bool member is refused and nothing is added.
  if (fixed == std::end(kPopupOrder)) {
    Log::Error("Back key: '{}' declares a flag that is not a popup's", control);
    return;
  }
  Popup popup;
  popup.flag = flag;
  // The rank is the position in kPopupOrder, whatever the order of declaration: _isStageInfo
  // always gets 2.
  popup.rank = static_cast<int>(fixed - std::begin(kPopupOrder));
  popup.closer = {std::move(control), closing};
  AddPopup(std::move(popup));
}

void BackKeyMgr::DeclarePopup(std::string name, std::string control, Closing closing) {
  Popup popup;
  popup.name = std::move(name);
  // Starts past the fixed ranks 0 to 3 and grows with each declaration. With two popups already
  // declared the next named one gets 6, so named popups close after the fixed ones and in the
  // order they were declared.
  popup.rank = static_cast<int>(std::size(kPopupOrder) + _popups.size());
  popup.closer = {std::move(control), closing};
  AddPopup(std::move(popup));
}

void BackKeyMgr::AddPopup(Popup popup) {
  // Finds the first popup of higher rank and inserts before it, which keeps the list sorted for
  // GameStateChange. With ranks 0, 3 and 4 present, a new 2 goes in front of the 3.
  const auto at = std::find_if(_popups.begin(), _popups.end(),
                               [&](const Popup& p) { return p.rank > popup.rank; });
  _popups.insert(at, std::move(popup));
}

BackKeyMgr::Popup* BackKeyMgr::NamedPopup(const std::string& name) {
  for (Popup& popup : _popups) {
    // Fixed popups carry no name, so without the flag test an empty name would match one of them.
    if (!popup.flag && popup.name == name) return &popup;
  }
  Log::Warn("Back key: no popup '{}' was declared", name);
  return nullptr;
}

void BackKeyMgr::PopupOn(std::string name) {
  if (Popup* popup = NamedPopup(name)) popup->open = true;
}

void BackKeyMgr::PopupOff(std::string name) {
  if (Popup* popup = NamedPopup(name)) popup->open = false;
}

std::string BackKeyMgr::StateHandlerName(GameState state) {
  const StateRow* row = RowOf(state);
  // A state without a handler gives an empty name here and a null method in StateHandlerOf.
  return row ? row->handler : "";
}

BackKeyMgr::StateHandler BackKeyMgr::StateHandlerOf(GameState state) {
  const StateRow* row = RowOf(state);
  return row ? row->method : nullptr;
}

// --- state handlers ---

void BackKeyMgr::GameStateChangeMain() {
  // This and the handlers that follow just record which panel is in front; ClosePanel reads the
  // value at the next press.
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
  // Marks the popup closed without touching its control. Were the flag left set, the next press
  // would be spent on a popup that is already gone.
  _isStageInfo = false;
}
void BackKeyMgr::GameStateChangeHeroInfoOff() {
  _isHeroInfo = false;
}
void BackKeyMgr::GameStateChangeGetHeroOff() {
  // Also drops the hero popup's mark, so a single message settles both and the next press reaches
  // whatever lies beneath.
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
  for (Popup& popup : _popups) {
    bool& open = OpenFlagOf(popup);
    if (!open) continue;
    // Cleared before closing, and kept cleared even if Close finds no control, so a missing
    // control costs one press and does not block the key for good.
    open = false;
    Close(popup.closer);
    return;
  }
  // Reached only with no popup open, so a panel never closes from under one.
  ClosePanel();
}

void BackKeyMgr::ClosePanel() {
  switch (_gameState) {
    case GameState::Main:
      // The pause panel asks whether to quit: where the game cannot close itself (a web
      // page) there is nothing to ask, and the bare lobby keeps the key.
      if (!Application::CanQuit()) return;
      // From here on a press looks for the panel declared for Quit, until a state message changes
      // it back.
      _gameState = GameState::Quit;
      SpringPosition::Begin(Engine::Current().Tree().FindAny("Panel_Pause"), {0, 0, 0});
      return;
    case GameState::MiniGamePlay:
      return;  // a mini-game in play ignores the key
    default:
      break;
  }
  for (const Panel& panel : _panels) {
    // _gameState is not changed here; it moves on when one of the state messages arrives.
    if (panel.state == _gameState) return Close(panel.closer);
  }
  Log::Warn("Back key: no panel declared for the lobby state {}", static_cast<int>(_gameState));
}

void BackKeyMgr::Close(const Closer& closer) {
  // Looked up by name at each press, so no pointer is held to a control that may have been
  // destroyed since.
  SceneObject* control = Engine::Current().Tree().Find(closer.control);
  if (!control) {
    Log::Warn("Back key: no active control '{}' to close with", closer.control);
    return;
  }
  // Click needs just an object that handles the "OnClick" message; the other way goes through the
  // Button component, which must then be present.
  if (closer.closing == Closing::Click) {
    control->SendMessage("OnClick");
    return;
  }
  auto* button = control->GetComponent<Button>();
  if (!button) {
    Log::Warn("Back key: '{}' has no button to invoke", closer.control);
    return;
  }
  button->Click();
}

}  // namespace qm
