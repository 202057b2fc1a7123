// Study battles (practice of missed words, the day's review, the bookmarks), the learning
// record every answer writes, and the result's missed words with their practice.
#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/NumberFormat.h"
#include "engine/services/Random.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpringPosition.h"
#include "game/battle/MissedWords.h"
#include "game/battle/SystemMgr.h"
#include "game/battle/Timer_SendMessage.h"
#include "game/core/Amounts.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordRecords.h"
#include "game/util/SceneLookup.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

namespace {

void Hide(const char* name) {
  if (SceneObject* o = FindNamed("Battle", name)) o->SetActive(false);
}

// A word drawn from `from` other than `skip`; -1 when there is none.
int DrawOther(const std::vector<int>& from, int skip) {
  std::vector<int> pool;
  for (int id : from) {
    if (id != skip) pool.push_back(id);
  }
  if (pool.empty()) return -1;
  return pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))];
}

}  // namespace

// --- set-up ---

void SystemMgr::ReadStudySet() {
  const SystemStateMgr* state = SystemStateMgr::_systemStateMgr;
  if (!state || state->_studyKind == StudyKind::None) return;
  std::vector<int> words;
  for (int id : state->_studyWords) {
    if (id >= 0 && id < records::kWordCount && std::find(words.begin(), words.end(), id) == words.end()) {
      words.push_back(id);
    }
  }
  if (words.size() < 2) {
    Log::Error("Battle: a study battle needs two words, {} given; the stored stage is played",
               words.size());
    return;
  }
  _studyBattle = true;
  _studyKind = state->_studyKind;
  _studyWords = std::move(words);
  Log::Info("Battle: a study battle of {} words", _studyWords.size());
}

// Every word of the set and every word its questions show, present in both languages and of
// the question's answer kind.
bool SystemMgr::CheckStudyInput() {
  auto* words = WordDataLoad::_wordDataLoad;
  if (!words || _lastWordNum < 3) {
    Log::Error("Battle refused: there is no word list to study from");
    return false;
  }
  const auto byMeaning = [](int id) { return id >= stages::kFirstWordWithMeaning; };
  for (int key : _studyWords) {
    if (key > _lastWordNum) {
      Log::Error("Battle refused: word {} is past the word list's last word {}", key, _lastWordNum);
      return false;
    }
    for (int b = 0; b < kAnswerCount; ++b) {
      const int id = CandidateFor(key, b);
      if (!words->_wordDataDbJp.count(id) || !words->_wordDataDbKr.count(id) ||
          byMeaning(id) != byMeaning(key)) {
        Log::Error("Battle refused: word {} cannot be asked with four answers of its kind", key);
        return false;
      }
    }
  }
  return true;
}

// --- questions and blows ---

// Uniformly among the words not yet answered right; the same word never twice in a row (when
// the only word left was the last question, another word of the set comes between).
int SystemMgr::StudyQuestion() {
  int key = DrawOther(_studyLeft, _preQuestion);
  if (key < 0) key = DrawOther(_studyWords, _preQuestion);
  _preQuestion = key;
  return key;
}

bool SystemMgr::CriticalNow() const {
  if (_untimed) return false;
  const SceneObject* timer = _answerTimer.Get();
  const auto* t = timer ? timer->GetComponent<Timer_SendMessage>() : nullptr;
  return t && t->_gaugeFillAmount > 0.7f;
}

void SystemMgr::RecordAnswer(bool right) {
  const bool review = _studyBattle && _studyKind == StudyKind::Review;
  records::RecordAnswer(_correctAnswer, right, right && CriticalNow(), review);
  if (!right) {
    if (std::find(_missedWords.begin(), _missedWords.end(), _correctAnswer) ==
        _missedWords.end()) {
      _missedWords.push_back(_correctAnswer);
    }
    return;
  }
  if (_studyBattle) StudyProgress(_correctAnswer);
}

// A word answered right for the first time takes its share of the monster's hit points: the
// monster falls with the last word.
void SystemMgr::StudyProgress(int wordId) {
  const auto left = std::find(_studyLeft.begin(), _studyLeft.end(), wordId);
  if (left == _studyLeft.end()) {
    _studyBlow = 0;  // already answered right: no blow
    return;
  }
  const int count = static_cast<int>(_studyLeft.size());
  _studyBlow = count == 1 ? _hpMonster : std::max(1, _hpMonster / count);
  _studyLeft.erase(left);
}

Task SystemMgr::StudyBlow() {
  const bool critical = CriticalNow();
  const int d = _studyBlow;
  _studyBlow = 0;
  if (auto* a = _heroBoxAni.Get()) a->Play("HeroAni_Attack");
  if (d > 0) {
    if (auto* a = _monsterBoxAni.Get()) a->Play("HeroAni_Hit");
  }
  co_await Wait(0.2);
  if (auto* a = _heroAni.Get()) a->Play("Attack");
  if (d > 0) EffectSoundPlay(Sfx::Hit);
  co_await Wait(0.3);
  if (d > 0) {
    _hpMonster = SaturatingAdd(_hpMonster, -static_cast<long long>(d));
    const ObjRef& number = critical ? _fxCriDamageCountR : _fxDamageCountR;
    if (SceneObject* o = number.Get()) {
      if (auto* label = o->GetComponentInChildren<Label>(true)) label->SetText(std::to_string(d));
      o->SetActive(false);
      o->SetActive(true);
    }
    if (critical) {
      if (SceneObject* fx = _fxCritical.Get()) {
        fx->SetActive(false);
        fx->SetActive(true);
      }
    }
  }
  if (_studyLeft.empty() || _hpMonster <= 0) {
    _hpMonster = 0;
    _gameState = GameState::Clear;
  }
  FinishOrdinary();
}

// --- the result ---

// What a study battle's result shows: its questions and hit rate, and the missed words; no
// gold, stars or next stage.
void SystemMgr::ShowStudyResult(bool won) {
  SetText(_labelLvUpInfo, "Lv." + std::to_string(_heroLv));
  Hide("BGM");
  for (const char* part : {"BnGroup_Win", "BnGroup_Infinity", "Icon_GoldReward",
                           "Label_GoldReward", "Bn_SeeAdsGoldDouble"}) {
    Hide(part);
  }
  SetActive(_studyResult, true);
  const size_t kind = static_cast<size_t>(_studyKind) - 1;
  for (size_t k = 0; k < _studyTitles.size(); ++k) SetActive(_studyTitles[k], k == kind);
  SetActive(_studyDone, won);
  if (won) {
    if (SceneObject* fx = _fxWin.Get()) fx->SetActive(true);
    EffectSoundPlay(Sfx::Won);
    Hide("Result_Lose");
  } else {
    EffectSoundPlay(Sfx::Lost);
    Hide("Result_Win");
    SaveDailyRecord();  // a won one saved it with the clear
  }
  const float rate = _questionCount > 0 ? _myScore / _questionCount * 100 : 0;
  SetText(_labelQuestionResult, ShortestFloat(_questionCount) + "\n" + ShortestFloat(_myScore) +
                                    "\n" + FormatFixed0(rate) + "%");
}

void SystemMgr::ShowMissedSummary() {
  if (MissedWords* list = _missedWordsList.Get()) list->SetWords(_missedWords);
}

void SystemMgr::ShowMissedWords() {
  MissedWords* list = _missedWordsList.Get();
  if (!_resultShown || _departed || !list || list->Words().empty()) return;
  list->ShowPage(0);
  SpringPosition::Begin(list->Object(), {0, 0, 0});
}

void SystemMgr::CloseMissedWords() {
  if (MissedWords* list = _missedWordsList.Get()) {
    SpringPosition::Begin(list->Object(), {0, -1500, 0});
  }
}

// The missed words, filled to two with the weakest others of the battle's words.
void SystemMgr::PractiseMissedWords() {
  if (!_resultShown || _departed || _missedWords.empty()) return;
  const std::vector<int> pool =
      _studyBattle ? _studyWords : records::Range(_minWordNum, _maxWordNum);
  if (auto* state = SystemStateMgr::_systemStateMgr) {
    state->SetStudy(StudyKind::Practice, records::AtLeastTwo(_missedWords, pool));
  }
  LeaveForStudy("practice of the missed words");
}

void SystemMgr::StartStudyBattle() {
  if (!_resultShown) return;  // the bookmark popup opens from the result's panels only
  const SystemStateMgr* state = SystemStateMgr::_systemStateMgr;
  if (!state || state->_studyKind == StudyKind::None) {
    Log::Error("Battle: no study battle is set up to start");
    return;
  }
  LeaveForStudy("a study battle");
}

// Leaves as the result's departures do: once, paying what was earned; a described battle
// counts the departure toward its full-screen ad.
void SystemMgr::LeaveForStudy(const char* why) {
  if (!BeginDeparture()) return;
  Log::Info("Battle: leaving for {}", why);
  CheckShowInterstitialAd();
  EnableLoader("PreLoading_Main");
}

}  // namespace qm
