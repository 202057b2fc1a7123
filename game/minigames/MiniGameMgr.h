#pragma once
// The mini-game menu of the lobby: it glides in and out, and opens either game (0 the
// monster-tapping game, 1 the card-matching game) over itself, telling the back key which
// one is open.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"
#include "game/minigames/LobbyLink.h"

namespace qm {

class MiniGameMgr : public eng::Behaviour {
 public:
  static constexpr eng::Vec3 kShown{0, 0, 0};
  static constexpr eng::Vec3 kParked{-4000, 0, 0};

  MiniGameMgr();

  eng::ObjRef _uiMinigame;  // the whole menu
  eng::ObjRef minigame0;    // the tapping game's panel
  eng::ObjRef minigame1;    // the card game's panel
  LobbyLink _lobbyLink;

  void ShowMiniGameUi();
  void HideMiniGameUi();
  void ShowMiniGame0();
  // Showing the card game deals it a fresh board.
  void ShowMiniGame1();
};

}  // namespace qm
