#pragma once
// The monster-tapping game: the hero stands in the middle, monsters keep coming from the left
// and the right, and the player turns the hero toward one side or the other. A monster that
// meets the hero's sword is slain (one point); the first to reach the hero's back ends the
// game, and the count is paid as gold and may become the best score ("MiniGame_0").
//
// The monsters' walk and the contacts are the scene's: each monster walks toward the hero
// (AutoMove), the sword is a trigger that reports "MonsterDeath" and removes what it meets,
// the hero's back a trigger that reports "HeroDeath" for objects tagged "Monster".
//
// Hidden or destroyed mid-game (the lobby is left), the game stops where it is; a pay-out
// already due (the hero has died) is made first, and the next showing starts idle.
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/ObjRef.h"
#include "game/minigames/LobbyLink.h"

namespace eng {
class Animator;
class Label;
}  // namespace eng

namespace qm {

class MiniGame : public eng::Behaviour {
 public:
  static constexpr const char* kMonsterTag = "Monster";
  // The two values of HeroTurn: our hero is drawn facing right.
  static constexpr int kFaceLeft = 0, kFaceRight = 1;
  static constexpr int kFastAfter = 20;  // slain monsters after which they come faster
  static constexpr float kSlowDelayMin = 0.8f, kSlowDelayMax = 1.0f;
  static constexpr float kFastDelayMin = 0.5f, kFastDelayMax = 0.7f;
  static constexpr eng::Vec3 kSpawnLeft{-500, 85, 0}, kSpawnRight{500, 85, 0};
  static constexpr eng::Vec3 kHeroDeathFxAt{0, 71, 0};

  MiniGame();

  bool _onGame = false;
  eng::ObjRef _heroBox;
  eng::CompRef<eng::Animator> _heroAni;
  eng::ObjRef _monsterBox;  // the template; copies walk under its parent
  eng::ObjRef _bnStart, _bnClose;
  eng::ObjRef _rewardGroup;  // carries the label of the gold won
  eng::ObjRef _iconGold;
  eng::ObjRef _fxPosition;
  eng::ObjRef _fxHitLabel;
  eng::ObjRef _fxHeroDeth;
  eng::ObjRef _fxHighScore;
  eng::CompRef<eng::Label> _labelMonDeathCount;
  eng::CompRef<eng::Label> _labelBestScore;
  int _highScore = 0;
  int _monDeathCount = 0;
  LobbyLink _lobbyLink;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  // Idle: start and close shown, the hero up, the count 0, the best score shown.
  void GameReset();
  void GameStart();
  // 1 faces the hero right (scale 1), 0 left (mirrored); other values do nothing.
  void HeroTurn(int value);
  void MonsterDeath();
  eng::Task HeroDeath();
  eng::Task MonsterSpawn();
  float MonsterSpawnDelayTime();
  void ShowReward();
  void MonDeathCountLableUpdate();
  void BestScoreLabelUpdate();

 private:
  static constexpr const char* kFxTag = "MiniGameFx";
  void SpawnMonster();
  void Copy(const eng::ObjRef& tmpl, eng::Vec3 at, bool worldPosition);
  static void RemoveTagged(const eng::ObjRef& tmpl, const char* tag);
  // Credits the count and records a greater best score; true for a new best.
  bool PayOut();

  int _game = 0;            // counts games, so a spawn loop knows its own
  bool _ending = false;     // from the hero's death to the reset after the pay-out
  bool _rewardDue = false;  // the hero has died and the count is not paid yet
  bool _resetOnShow = false;
};

}  // namespace qm
