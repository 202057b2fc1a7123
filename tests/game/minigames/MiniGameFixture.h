#pragma once
// The mini-games in the real lobby: the menu opened by its control, either game opened from
// it, and short ways to reach the games' controllers, cards and monsters.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/minigames/MatchCard.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/Minigame_MatchPic.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {

class MiniGameTest : public LobbyTest {
 protected:
  MiniGameTest() = default;
  explicit MiniGameTest(std::unique_ptr<eng::RenderBackend> renderer)
      : LobbyTest(std::move(renderer)) {}

  using State = BackKeyMgr::GameState;
  using CardState = Minigame_MatchPic::GameStates;

  void OpenMenu() {
    EnterLobby();
    EXPECT_SCRIPT("click Bn_Open_MiniGame\nwait 1.2\n");
  }
  void OpenCards() {
    OpenMenu();
    EXPECT_SCRIPT("click Bn_MiniGame1\nframes 1\n");
  }
  void OpenTapping() {
    OpenMenu();
    EXPECT_SCRIPT("click Bn_MiniGame0\nframes 1\n");
  }

  State KeyState() { return BackKeyMgr::_backKeyMgr->_gameState; }
  void Back() {
    engine.GetInput().QueueKeyPress(eng::Key::Back);
    Frames(1);
  }
  int Gold() { return Store().GetInt("MyGold"); }

  // --- the card game ---
  Minigame_MatchPic& Cards() { return *Minigame_MatchPic::_minigameMatchPic; }
  MatchCard* Card(int place) { return Get<MatchCard>("MatchCard_" + std::to_string(place)); }
  std::string Shown(int place) { return Card(place)->tx->Text(); }
  void Pick(int place) { EXPECT_SCRIPT("click MatchCard_" + std::to_string(place) + "\n"); }
  // The grid places of the cards of the current board, by pair id.
  std::vector<std::vector<int>> PlacesByPair() {
    std::vector<std::vector<int>> pairs(Minigame_MatchPic::_defultGameRule);
    for (int place = 0; place < 2 * Minigame_MatchPic::_defultGameRule; ++place) {
      if (MatchCard* card = Card(place)) pairs[card->_cardId].push_back(place);
    }
    return pairs;
  }
  // Matches every pair of the board at once, the last pick closing it.
  void ClearBoard() {
    for (const auto& pair : PlacesByPair()) {
      Pick(pair[0]);
      Pick(pair[1]);
    }
  }

  // --- the tapping game ---
  MiniGame& Tapping() { return *Get<MiniGame>("Panel_MiniGame0"); }
  float HeroFacing() { return Any("Hero_MiniGame0")->LocalScale().x; }
  // The monsters on the field (the template aside).
  std::vector<eng::SceneObject*> Monsters() {
    std::vector<eng::SceneObject*> out;
    eng::SceneObject* arena = Any("Arena_MiniGame0");
    for (size_t i = 0; i < arena->ChildCount(); ++i) {
      eng::SceneObject* child = arena->Child(i);
      if (child->CompareTag(MiniGame::kMonsterTag) && !child->IsDestroyPending()) {
        out.push_back(child);
      }
    }
    return out;
  }
  // Turns the hero toward the nearest monster still walking: a player who never misses.
  void FaceNearest() {
    eng::SceneObject* nearest = nullptr;
    for (eng::SceneObject* m : Monsters()) {
      const eng::Vec3 at = m->LocalPosition();
      if (at.y != MiniGame::kSpawnLeft.y) continue;  // slain, moved out of view
      const float x = at.x;
      if (!nearest || std::abs(x) < std::abs(nearest->LocalPosition().x)) nearest = m;
    }
    if (nearest) Tapping().HeroTurn(nearest->LocalPosition().x < 0 ? 0 : 1);
  }
};

}  // namespace qm::test
