// One exchange of blows after each judged answer, the outcome check, the stage-clear record
// and the game-over panel's comeback choices.
#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/NumberFormat.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpringPosition.h"
#include "game/battle/SystemMgr.h"
#include "game/core/Amounts.h"
#include "game/battle/Timer_SendMessage.h"
#include "game/battle/UiGauge.h"
#include "game/core/PlayerKeys.h"
#include "game/core/Wallet.h"
#include "game/core/DailyAchieveMgr.h"
#include "game/util/ObjectLink.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

namespace {
void Play(const CompRef<Animator>& ani, const char* state) {
  if (auto* a = ani.Get()) a->Play(state);
}

void Show(const ObjRef& obj, bool on = true) {
  if (SceneObject* o = obj.Get()) o->SetActive(on);
}

// Sets the number on an effect and shows it (showing replays it).
void ShowNumber(const ObjRef& fx, int value) {
  SceneObject* o = fx.Get();
  if (!o) return;
  if (auto* label = o->GetComponentInChildren<Label>(true)) label->SetText(std::to_string(value));
  o->SetActive(false);
  o->SetActive(true);
}

void Replay(const ObjRef& fx) {
  if (SceneObject* o = fx.Get()) {
    o->SetActive(false);
    o->SetActive(true);
  }
}

void CountDaily(int what) {
  if (auto* daily = DailyAchieveMgr::_dailyAchieveMgr) {
    daily->DailyAchieveAddCount(what);
  } else {
    Log::Info("Battle: no daily achievements to count goal {}", what);
  }
}

int AtLeastOne(int d) {
  return d <= 1 ? 1 : d;
}

// A blow's damage: attack less defence, at least 1. Stored levels can be anything (a restore
// writes what its document says), so the arithmetic stops at the 32-bit limits instead of
// overflowing.
int Damage(int attack, int defence) {
  return AtLeastOne(SaturatingAdd(attack, -static_cast<long long>(defence)));
}

int Doubled(int d) {
  return SaturatingAdd(d, d);
}

int Lowered(int hp, int d) {
  return SaturatingAdd(hp, -static_cast<long long>(d));
}
}  // namespace

Task SystemMgr::AttackAction(bool heroAttacks) {
  if (auto* timer = _answerTimer.Get()) timer->SendMessage("StopTimer");
  co_await Wait(0.5);
  ObjRef sign;
  if (SceneObject* bn0 = _answerBn[0].Get()) {
    if (auto* link = bn0->GetComponent<ObjectLink>(); link && link->_object.size() > 1) {
      sign = link->_object[1];
    }
  }
  StartCoroutine(ShowCorrectAnswerSign(sign));
  StartCoroutine(VoiceCall());

  const bool shielded = !heroAttacks && _abilityOfShield > 0;
  if (shielded) {
    // An absorbed blow still counts as a blow taken.
    _abilityOfShield -= 1;
    _stageDamageCount += 1;
    Play(_monsterBoxAni, "HeroAni_Attack");
    co_await Wait(0.2);
    Play(_monsterAni, "Attack");
    co_await Wait(0.3);
    Replay(_fxDamageCountShield);
    ShowAbilityInfo();
    _isInfiniteDungeon ? FinishInfinite() : FinishOrdinary();
    co_return;
  }

  if (heroAttacks && _studyBattle) {
    co_await StudyBlow();
    co_return;
  }
  if (heroAttacks) {
    int d = _isInfiniteDungeon ? _paHero : Damage(_paHero, _pdMonster);
    if (!_isInfiniteDungeon) {
      auto* timer = _answerTimer.Get() ? _answerTimer->GetComponent<Timer_SendMessage>() : nullptr;
      // Without a timer no answer is quick: untimed play has no critical hits.
      if (timer && !_untimed && timer->_gaugeFillAmount > 0.7f) {
        _isCriAttack = true;
        d = Doubled(d);
        CountDaily(3);
      }
      _hpMonster = Lowered(_hpMonster, d);
    } else {
      _hpMonster = 0;
    }
    Play(_heroBoxAni, "HeroAni_Attack");
    Play(_monsterBoxAni, "HeroAni_Hit");
    co_await Wait(0.2);
    Play(_heroAni, "Attack");
    EffectSoundPlay(Sfx::Hit);
    co_await Wait(0.3);
    if (_isInfiniteDungeon) {
      ShowNumber(_fxDamageCountR, d);
      HpGaugeUpdate();
      co_await Wait(1.0);
      if (auto* box = _monsterBoxAni.Get()) box->Object()->SetActive(false);
      Show(_monsterGraveObj);
      FinishInfinite();
      co_return;
    }
    if (_isCriAttack) {
      ShowNumber(_fxCriDamageCountR, d);
      Replay(_fxCritical);
    } else {
      ShowNumber(_fxDamageCountR, d);
    }
    if (_hpMonster <= 0) {
      _hpMonster = 0;
      _gameState = GameState::Clear;
    }
    FinishOrdinary();
    co_return;
  }

  // The monster strikes.
  int d;
  if (_isInfiniteDungeon) {
    d = _hpHero;
    _hpHero = 0;
  } else {
    d = Damage(_paMonster, _pdHero);
    _hpHero = Lowered(_hpHero, d);
  }
  _stageDamageCount += 1;
  Play(_monsterBoxAni, "HeroAni_Attack");
  Play(_heroBoxAni, "HeroAni_Hit");
  co_await Wait(0.2);
  Play(_monsterAni, "Attack");
  EffectSoundPlay(Sfx::Hit);
  co_await Wait(0.3);
  ShowNumber(_fxDamageCountL, d);
  if (_hpHero > 0) {
    FinishOrdinary();
    co_return;
  }
  _hpHero = 0;
  co_await HeroFalls(_isInfiniteDungeon);
}

// The hero is down: a rebirth brings it back with half its hit points, otherwise the
// battle is lost (for now: the game-over panel may still offer a comeback).
Task SystemMgr::HeroFalls(bool infinite) {
  if (_abilityOfRebirth > 0) {
    HpGaugeUpdate();
    co_await Wait(1.0);
    _abilityOfRebirth -= 1;
    Replay(_fxRebirth);
    if (!infinite) EffectSoundPlay(Sfx::LevelUp);
    _hpHero = _hpHeroMax / 2;
    ShowAbilityInfo();
  } else {
    _gameState = GameState::Death;
    _gameOverChoiceTaken = false;
  }
  infinite ? FinishInfinite() : FinishOrdinary();
}

void SystemMgr::FinishOrdinary() {
  _isCriAttack = false;
  HpGaugeUpdate();
  SetScoreLabel();
  StartCoroutine(BattleResult());
}

void SystemMgr::FinishInfinite() {
  HpGaugeUpdate();
  SetScoreLabel();
  StartCoroutine(BattleResultInfiniteDungeon());
}

Task SystemMgr::BattleResult() {
  switch (_gameState) {
    case GameState::Battle:
      StartCoroutine(ResetQuestion());
      co_return;
    case GameState::Clear:
      co_await Wait(0.5);
      if (auto* box = _monsterBoxAni.Get()) box->Object()->SetActive(false);
      Show(_monsterGraveObj);
      co_await Wait(0.5);
      Replay(_fxClear);
      SaveClear();
      co_await Wait(2.0);
      ShowResult(true);
      co_return;
    case GameState::Death:
      co_await Wait(1.0);
      Replay(_fxGameOver);
      if (_studyBattle) {  // no comeback to buy: the study battle ends with the hero's fall
        co_await Wait(2.0);
        ShowResult(false);
        co_return;
      }
      if (SceneObject* rubies = Engine::Current().Tree().Find("Label_RubyCount")) {
        if (auto* l = rubies->GetComponent<Label>()) {
          l->SetText(std::to_string(Wallet::Stored(Currency::Ruby)));
        }
      }
      co_await Wait(2.0);
      if (SceneObject* panel = _panelGamePreResult.Get()) SpringPosition::Begin(panel, {0, 0, 0});
      co_return;
    default:
      co_return;
  }
}

Task SystemMgr::BattleResultInfiniteDungeon() {
  switch (_gameState) {
    case GameState::Battle:
      StartCoroutine(ResetQuestion());
      co_return;
    case GameState::Death:
      co_await Wait(1.0);
      Replay(_fxGameOver);
      co_await Wait(2.0);
      ShowResult(false);
      co_return;
    default:
      co_return;
  }
}

// Everything a won stage changes, committed together the moment the stage is won, in the
// order of the game's rules: the daily count of a clear, the stars (with the count of a
// flawless clear), the next stage's unlock, the gold, the ruby of a first three-star clear and
// the day's record. A quit or a kill before the result screen keeps all of it or none of it;
// the result screen only shows what was saved here.
void SystemMgr::SaveClear() {
  keys::Transaction saving;
  if (_studyBattle) {  // study pays nothing: only the day's record of questions
    SaveDailyRecord();
    saving.Commit();
    return;
  }
  CountDaily(0);
  ClearRecord();
  SubmitGold(_stageRewardGold);
  if (_newThreeStar) Wallet::AddToStored(Currency::Ruby, 1);
  SaveDailyRecord();
  saving.Commit();
}

// Stars and gold of a cleared stage, and the next stage's unlock. A stored star value never
// goes down.
void SystemMgr::ClearRecord() {
  const keys::IntKey stage = keys::StageKey(_stageNum);
  const int s = _stageNum;
  if (_stageDamageCount == 0) {
    _battleQuality = 3;
    _stageRewardGold = 60 * s + 60;
    if (stage.Get() <= 2) _newThreeStar = true;
    stage.Set(3);
    CountDaily(1);
  } else if (_stageDamageCount <= 2) {
    _battleQuality = 2;
    _stageRewardGold = 40 * s + 40;
    if (_stageClear <= 1) stage.Set(2);
  } else {
    _battleQuality = 1;
    _stageRewardGold = 20 * s + 20;
    if (_stageClear <= 0) stage.Set(1);
  }
  const keys::IntKey next = keys::StageKey(s + 1);
  if (_maxWordNum != _lastWordNum && next.Get() == -1) next.Set(0);
}

void SystemMgr::HpGaugeUpdate() {
  if (auto* g = _gaugeHpHero.Get()) {
    g->_maxValue = static_cast<float>(_hpHeroMax);
    g->_currentValue = static_cast<float>(_hpHero);
  }
  if (auto* g = _gaugeHpMonster.Get()) {
    g->_maxValue = static_cast<float>(_hpMonsterMax);
    g->_currentValue = static_cast<float>(_hpMonster);
  }
}

void SystemMgr::ShowAbilityInfo() {
  std::string text;
  if (_abilityOfTime > 0) text += "Time_+" + ShortestFloat(_abilityOfTime) + "\n";
  if (_abilityOfShield > 0) text += "Shield_x" + ShortestFloat(_abilityOfShield) + "\n";
  if (_abilityOfRebirth > 0) text += "Rebirth_x" + ShortestFloat(_abilityOfRebirth);
  if (auto* l = _labelAbilityInfo.Get()) l->SetText(text);
}

// --- the game-over panel: each choice acts once per fall ---

bool SystemMgr::GameOverChoiceAllowed() {
  return _gameState == GameState::Death && !_gameOverChoiceTaken && !_isInfiniteDungeon &&
         !_studyBattle;
}

void SystemMgr::SpendRubyAndRebirth() {
  if (!GameOverChoiceAllowed()) return;
  if (Wallet::Stored(Currency::Ruby) < 1) {
    StartCoroutine(ShowWarningMessage("You don't have enough ruby."));
    return;  // refused: the panel stays usable
  }
  _gameOverChoiceTaken = true;
  Wallet::SpendStored(Currency::Ruby, 1);
  if (SceneObject* panel = _panelGamePreResult.Get()) SpringPosition::Begin(panel, {-1500, 0, 0});
  StartCoroutine(RebirthHeroGameOver());
}

void SystemMgr::CallSeeAdsAndRebirth() {
  SeeAdsAndRebirth();
}

void SystemMgr::SeeAdsAndRebirth() {
  if (!GameOverChoiceAllowed()) return;
  _gameOverChoiceTaken = true;
  if (SceneObject* panel = _panelGamePreResult.Get()) SpringPosition::Begin(panel, {-1500, 0, 0});
  StartCoroutine(RebirthHeroGameOver());
}

Task SystemMgr::GiveUpGame() {
  if (!GameOverChoiceAllowed()) co_return;
  _gameOverChoiceTaken = true;
  if (SceneObject* panel = _panelGamePreResult.Get()) SpringPosition::Begin(panel, {-1500, 0, 0});
  co_await Wait(0.5);
  ShowResult(false);
}

Task SystemMgr::RebirthHeroGameOver() {
  Show(_fxGameOver, false);
  co_await Wait(0.2);
  Replay(_fxRebirth);
  EffectSoundPlay(Sfx::LevelUp);
  _hpHero = _hpHeroMax / 2;
  HpGaugeUpdate();
  _gameState = GameState::Battle;
  StartCoroutine(ResetQuestion());
}

}  // namespace qm
