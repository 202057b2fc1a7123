/*
 * Opens the mini-game menu and the two games in answer to named messages. The menu springs between
 * its shown and parked positions rather than being switched on and off, while a game is activated
 * and its state then reported to the back-key manager.
 */
#include "game/minigames/MiniGameMgr.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/SpringPosition.h"

namespace qm {
using namespace eng;

MiniGameMgr::MiniGameMgr() {
  Handle("ShowMiniGameUi", &MiniGameMgr::ShowMiniGameUi);
  Handle("HideMiniGameUi", &MiniGameMgr::HideMiniGameUi);
  Handle("ShowMiniGame0", &MiniGameMgr::ShowMiniGame0);
  Handle("ShowMiniGame1", &MiniGameMgr::ShowMiniGame1);
}

void MiniGameMgr::ShowMiniGameUi() {
  if (SceneObject* menu = _uiMinigame.Get()) SpringPosition::Begin(menu, kShown);
}

void MiniGameMgr::HideMiniGameUi() {
  if (SceneObject* menu = _uiMinigame.Get()) SpringPosition::Begin(menu, kParked);
}

void MiniGameMgr::ShowMiniGame0() {
  if (SceneObject* game = minigame0.Get()) game->SetActive(true);
  _lobbyLink.BackKeyState("GameStateChangeMiniGame0");
}

void MiniGameMgr::ShowMiniGame1() {
  if (SceneObject* game = minigame1.Get()) {
    // Moved to its parent's origin before activation, so it never appears first at another
    // position.
    game->SetLocalPosition({0, 0, 0});
    game->SetActive(true);
  }
  _lobbyLink.BackKeyState("GameStateChangeMiniGame1");
}

}  // namespace qm
