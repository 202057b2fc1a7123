#include "game/minigames/MiniGame.h"

#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/render/KeyboardFocus.h"
#include "engine/services/NumberFormat.h"
#include "engine/services/Random.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/core/PlayerKeys.h"
#include "game/util/SceneLookup.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

namespace {
constexpr double kDeathToEffect = 0.1;  // from the hero's death to its effect
constexpr double kEffectToPay = 1;      // from the effect to the pay-out
constexpr double kPayToIdle = 2;        // the reward's time on screen
constexpr float kIconGap = 50;          // between the gold icon and the reward text
}  // namespace

MiniGame::MiniGame() {
  Handle("GameReset", &MiniGame::GameReset);
  Handle("GameStart", &MiniGame::GameStart);
  Handle("HeroTurn", &MiniGame::HeroTurn);
  Handle("MonsterDeath", &MiniGame::MonsterDeath);
  Handle("HeroDeath", &MiniGame::HeroDeath);
}

void MiniGame::Awake() {
  GameReset();
}

void MiniGame::OnEnable() {
  if (!_resetOnShow) return;
  _resetOnShow = false;
  GameReset();
}

void MiniGame::OnDisable() {
  if (_rewardDue) PayOut();
  if (!_onGame && !_ending) return;
  // Stopped mid-game: its timed steps have stopped with the panel; what it left goes.
  _onGame = _ending = false;
  Focus::ReleaseArrows(Object());
  ++_game;
  if (!Object()->IsDestroyPending()) {
    RemoveTagged(_monsterBox, kMonsterTag);
    RemoveTagged(_fxHitLabel, kFxTag);
    RemoveTagged(_fxHeroDeth, kFxTag);
  }
  _resetOnShow = true;
}

void MiniGame::Update() {
  if (!_onGame) return;
  // The desktop's arrow keys turn the hero as the two controls do.
  if (Input::GetKeyDown(Key::Left)) HeroTurn(kFaceLeft);
  if (Input::GetKeyDown(Key::Right)) HeroTurn(kFaceRight);
}

// --- idle and start ---

void MiniGame::GameReset() {
  _highScore = keys::kMiniGame_0.Get();
  BestScoreLabelUpdate();
  SetActive(_fxHighScore, false);
  SetActive(_rewardGroup, false);
  SetActive(_bnClose, true);
  SetActive(_bnStart, true);
  if (SceneObject* hero = _heroBox.Get()) {
    // The hero the player has chosen stands in the arena.
    if (auto* picture = hero->GetComponent<Sprite>()) {
      picture->_spriteName = "HeroModel_" + std::to_string(keys::kSelectHero.Get());
    }
    hero->SetActive(true);
  }
  _monDeathCount = 0;
  MonDeathCountLableUpdate();
  _ending = false;
}

void MiniGame::GameStart() {
  if (_onGame || _ending) return;
  SetActive(_bnClose, false);
  SetActive(_bnStart, false);
  _onGame = true;
  Focus::ClaimArrows(Object());  // the arrows turn the hero, not the keyboard focus
  ++_game;
  _lobbyLink.BackKeyState("GameStateChangeMiniGamePlay");
  StartCoroutine(MonsterSpawn());
}

void MiniGame::HeroTurn(int value) {
  SceneObject* hero = _heroBox.Get();
  if (!hero) return;
  if (value == kFaceRight) {
    hero->SetLocalScale({1, 1, 1});
  } else if (value == kFaceLeft) {
    hero->SetLocalScale({-1, 1, 1});
  }
}

// --- monsters ---

float MiniGame::MonsterSpawnDelayTime() {
  return _monDeathCount < kFastAfter ? Random::Range(kSlowDelayMin, kSlowDelayMax)
                                     : Random::Range(kFastDelayMin, kFastDelayMax);
}

Task MiniGame::MonsterSpawn() {
  const int game = _game;
  while (_onGame && _game == game) {
    co_await Wait(MonsterSpawnDelayTime());
    if (!_onGame || _game != game) co_return;  // the hero died during the wait
    SpawnMonster();
  }
}

void MiniGame::SpawnMonster() {
  SceneObject* tmpl = _monsterBox.Get();
  if (!tmpl) {
    Log::Error("Tapping game: no monster to copy");
    return;
  }
  SceneObject* monster = Object()->Tree().Instantiate(*tmpl, tmpl->Parent());
  monster->SetTag(kMonsterTag);
  if (Random::Range(0, 2) == 0) {
    monster->SetLocalScale({1, 1, 1});
    monster->SetLocalPosition(kSpawnLeft);
  } else {
    monster->SetLocalScale({-1, 1, 1});  // mirrored, facing the hero from the right
    monster->SetLocalPosition(kSpawnRight);
  }
  monster->SetActive(true);
}

void MiniGame::MonsterDeath() {
  if (!_onGame) return;
  ++_monDeathCount;
  MonDeathCountLableUpdate();
  if (Animator* ani = _heroAni.Get()) ani->Play("Attack_b");
  if (SceneObject* at = _fxPosition.Get()) Copy(_fxHitLabel, at->WorldPosition(), true);
  _lobbyLink.EffectSoundPlay(Sfx::Hit);
}

Task MiniGame::HeroDeath() {
  // Only the first monster at the hero's back ends a game; later ones change nothing.
  if (!_onGame) co_return;
  _onGame = false;
  Focus::ReleaseArrows(Object());
  _ending = true;
  _rewardDue = true;
  co_await Wait(kDeathToEffect);
  SetActive(_heroBox, false);
  Copy(_fxHeroDeth, kHeroDeathFxAt, false);
  _lobbyLink.EffectSoundPlay(Sfx::Wrong);
  RemoveTagged(_monsterBox, kMonsterTag);
  co_await Wait(kEffectToPay);
  ShowReward();
  co_await Wait(kPayToIdle);
  // Back to the tapping game's own state: the panel stays open, idle.
  _lobbyLink.BackKeyState("GameStateChangeMiniGame0");
  GameReset();
}

// --- pay-out and labels ---

bool MiniGame::PayOut() {
  _rewardDue = false;
  const bool best = _monDeathCount > _highScore;
  keys::Transaction settling;  // the gold and the best score are saved together
  _lobbyLink.SubmitGold(_monDeathCount);
  if (best) keys::kMiniGame_0.Set(_monDeathCount);
  return best;
}

void MiniGame::ShowReward() {
  if (_monDeathCount == 0) {
    _rewardDue = false;  // nothing won: no gold, no display, no sound
    return;
  }
  const bool best = PayOut();
  SceneObject* group = _rewardGroup.Get();
  if (auto* text = group ? group->GetComponent<Label>() : nullptr) {
    text->SetText(FormatGrouped(_monDeathCount));
    if (SceneObject* icon = _iconGold.Get()) {
      icon->SetLocalPosition({-text->PrintedWidth() * 0.5f - kIconGap, 0, 0});
    }
  }
  SetActive(_rewardGroup, true);
  if (best) SetActive(_fxHighScore, true);
  _lobbyLink.EffectSoundPlay(Sfx::Reward);
}

void MiniGame::MonDeathCountLableUpdate() {
  SetText(_labelMonDeathCount, std::to_string(_monDeathCount));
}

void MiniGame::BestScoreLabelUpdate() {
  SetText(_labelBestScore, "High Score\n" + std::to_string(_highScore));
}

// --- copies ---

void MiniGame::Copy(const ObjRef& tmpl, Vec3 at, bool worldPosition) {
  SceneObject* original = tmpl.Get();
  if (!original) return;
  SceneObject* copy = Object()->Tree().Instantiate(*original, original->Parent());
  copy->SetTag(kFxTag);
  copy->SetLocalScale({1, 1, 1});
  if (worldPosition) {
    copy->SetWorldPosition(at);
  } else {
    copy->SetLocalPosition(at);
  }
  copy->SetActive(true);
}

void MiniGame::RemoveTagged(const ObjRef& tmpl, const char* tag) {
  SceneObject* original = tmpl.Get();
  SceneObject* parent = original ? original->Parent() : nullptr;
  if (!parent) return;
  SceneTree& tree = parent->Tree();
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    SceneObject* child = parent->Child(i);
    if (child == original || !child->CompareTag(tag)) continue;
    child->SetActive(false);
    tree.Destroy(child);
  }
}

}  // namespace qm
