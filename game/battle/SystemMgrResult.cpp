// The result screen (gold, the first three-star ruby, best scores, stars, the day's
// record, the rating prompt) and the ways out of the battle. Every control that pays or
// spends acts once.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "engine/services/NumberFormat.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpringPosition.h"
#include "game/battle/SystemMgr.h"
#include "game/core/Amounts.h"
#include "game/core/Wallet.h"
#include "game/core/PlayerKeys.h"
#include "game/core/StageNumbering.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordStats.h"
#include "game/core/AdMobManager.h"
#include "game/util/ObjectLink.h"
#include "game/util/SceneLookup.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

namespace {
void Hide(const char* name) {
  if (SceneObject* o = FindNamed("Battle", name)) o->SetActive(false);
}

void SetNamedText(const char* name, const std::string& text) {
  if (SceneObject* o = FindNamed("Battle", name)) {
    if (auto* l = o->GetComponent<Label>()) l->SetText(text);
  }
}

}  // namespace

void SystemMgr::ShowResult(bool won) {
  if (_resultShown) return;
  _resultShown = true;
  const std::string level = "Lv." + std::to_string(_heroLv);
  ShowMissedSummary();
  if (_studyBattle) {
    ShowStudyResult(won);
  } else if (_isInfiniteDungeon) {
    // The run's gold, best score and day record are saved together.
    keys::Transaction saving;
    _stageRewardGold = TruncatedToInt(_myScore * 10);
    SubmitGold(_stageRewardGold);
    SetText(_labelRewardGold, _stageRewardGold == 0 ? "0" : FormatGrouped(_stageRewardGold));
    if (_stageRewardGold == 0) Hide("Bn_SeeAdsGoldDouble");
    const keys::IntKey best =
        keys::InfiniteDungeonScoreKey(_stageNum - stages::kInfiniteDungeonBase);
    if (_myScore > best.Get()) {
      best.Set(TruncatedToInt(_myScore));
      if (SceneObject* fx = _fxNewRecord.Get()) fx->SetActive(true);
    }
    SaveDailyRecord();
    saving.Commit();
    SetText(_labelLvUpInfo, level);
    SetText(_labelQuestionResult, "");
    SetNamedText("Label_QuestionResultTitle", "");
    SetNamedText("Label_QuestionResultInfinity", ShortestFloat(_myScore));
    Hide("BnGroup_Win");
    Hide("Result_Lose");
    EffectSoundPlay(Sfx::Won);
    Hide("BGM");
  } else {
    if (won) {
      if (SceneObject* fx = _fxWin.Get()) fx->SetActive(true);
      Hide("BGM");
      EffectSoundPlay(Sfx::Won);
      // Gold and ruby were saved with the clear (SaveClear): shown here.
      SetText(_labelRewardGold, FormatGrouped(_stageRewardGold));
      if (_newThreeStar) {
        if (auto* ruby = _labelRewardRuby.Get()) {
          ruby->SetText("1");
          ruby->Object()->SetActive(true);
        }
      }
      SetText(_labelLvUpInfo, level);
      Hide("BnGroup_Infinity");
      Hide("Result_Lose");
      if (!NextStageOffered()) Hide("Bn_GoNext");
      StartCoroutine(ShowStarEvent());
    } else {
      EffectSoundPlay(Sfx::Lost);
      Hide("BGM");
      SetText(_labelLvUpInfo, level);
      Hide("Result_Win");
      SaveDailyRecord();
    }
    const float rate = _questionCount > 0 ? _myScore / _questionCount * 100 : 0;
    SetText(_labelQuestionResult, ShortestFloat(_questionCount) + "\n" + ShortestFloat(_myScore) +
                                      "\n" + FormatFixed0(rate) + "%");
    if (_stageNum == 3) StartCoroutine(RateItCall());
  }
  if (SceneObject* panel = _panelGameResult.Get()) {
    if (auto* spring = panel->GetComponent<SpringPosition>()) spring->SetEnabled(true);
  }
}

void SystemMgr::SubmitGold(int gold) {
  Wallet::AddToStored(Currency::Gold, gold);
}

Task SystemMgr::ShowStarEvent() {
  co_await Wait(0.2);
  auto* stars = Object()->GetComponent<ObjectLink>();
  for (int i = 0; i < _battleQuality; ++i) {
    co_await Wait(0.2);
    if (stars && i < static_cast<int>(stars->_object.size())) {
      if (SceneObject* star = stars->_object[i].Get()) star->SetActive(true);
    }
  }
}

void SystemMgr::SaveDailyRecord() {
  const LocalDateTime now = Clock::Now();
  const keys::IntKey day = keys::DayKey(now.year, now.month, now.day);
  day.Set(SaturatingAdd(day.Get(), TruncatedToInt(_questionCount)));
}

void SystemMgr::SetRateIt(int opened) {
  _rateIt = opened == 1;
}

Task SystemMgr::RateItCall() {
  if (_rateIt) co_return;
  co_await Wait(1);
  if (SceneObject* rate = FindNamed("Battle", "RatePopupMgr")) rate->SendMessage("OpenRatePopup");
}

void SystemMgr::CallSeeAdsAndDoubleGold() {
  if (!_resultShown || _goldDoubled || _studyBattle) return;
  if (auto* ads = AdMobManager::_adMobManager) {
    ads->ShowRewardAd();
  } else {
    Log::Info("Battle: no ad manager for the rewarded video");
  }
}

// Paid once per result, however many videos end with a reward: a second after the reward, or
// at once when the player leaves before that.
Task SystemMgr::SeeAdsAndDoubleGold() {
  if (!_resultShown || _goldDoubled) co_return;
  _goldDoubled = true;
  _doubledGoldDue = true;
  if (_departed) {
    PayDoubledGold();
    co_return;
  }
  co_await Wait(1);
  PayDoubledGold();
}

void SystemMgr::PayDoubledGold() {
  if (!_doubledGoldDue) return;
  _doubledGoldDue = false;
  SubmitGold(_stageRewardGold);
  if (auto* l = _labelRewardGold.Get()) {
    l->SetText(l->Text() + " (+" + FormatGrouped(_stageRewardGold) + ")");
  }
  Hide("Bn_SeeAdsGoldDouble");
  EffectSoundPlay(Sfx::Reward);
}

void SystemMgr::CheckShowInterstitialAd() {
  if (_stageNum < 5 || _studyBattle) return;  // study battles leave "PlayCount" as it is
  const int count = SaturatingAdd(keys::kPlayCount.Get(), 1);
  if (count < 2) {
    keys::kPlayCount.Set(count);
    return;
  }
  if (auto* ads = AdMobManager::_adMobManager) {
    ads->ShowInterstitialAd();
  } else {
    Log::Info("Battle: no ad manager for the interstitial");
  }
  keys::kPlayCount.Set(0);
}

// The first departure that leaves disables the others, so energy is spent once. Leaving pays
// what the player has earned and drops a pause that has not taken effect yet (it would stop
// the scene loader at a time scale of 0).
bool SystemMgr::BeginDeparture() {
  if (_departed) return false;
  _departed = true;
  ++_pauseCancels;
  _pausePending = false;
  PayDoubledGold();
  return true;
}

// Not past the last stage of the map, whatever word range was stored, and not into a group
// still locked behind its purchase.
bool SystemMgr::NextStageOffered() const {
  if (_studyBattle || _isInfiniteDungeon || _maxWordNum == _lastWordNum) return false;
  const int next = _stageNum + 1;
  if (!stages::IsOrdinaryStage(next)) return false;
  for (int g = 1; g < stages::kGroupCount; ++g) {
    if (next == stages::kGroupFirstStage[g]) return keys::StageGroupLockKey(g - 1).Get() > 0;
  }
  return true;
}

void SystemMgr::GoRetryScene() {
  if (_departed) return;
  if (_studyBattle) {  // the same words again; study costs no energy
    BeginDeparture();
    EnableLoader("PreLoading_Main");
    return;
  }
  if (Wallet::Stored(Currency::Energy) <= 0) {
    StartCoroutine(ShowWarningMessage("You don't have enough energy"));
    return;  // refused: every departure stays usable
  }
  BeginDeparture();
  Wallet::SpendStored(Currency::Energy, 1);
  CheckShowInterstitialAd();
  EnableLoader("PreLoading_Main");
}

Task SystemMgr::GoNextScene() {
  if (_departed || !_resultShown || !NextStageOffered()) co_return;
  if (Wallet::Stored(Currency::Energy) <= 0) {
    StartCoroutine(ShowWarningMessage("You don't have enough energy"));
    co_return;
  }
  _nextStageNum = _stageNum + 1;
  stages::WordRange range = stages::StageWords(_nextStageNum);
  auto* words = WordDataLoad::_wordDataLoad;
  if (words && words->_wordDataMin.count(_nextStageNum) &&
      words->_wordDataMax.count(_nextStageNum)) {
    range = {words->_wordDataMin[_nextStageNum], words->_wordDataMax[_nextStageNum]};
  }
  _nextStageRange = range;
  _nextStagePrepared = true;
  std::string jp, kr = "\n", jpA;
  if (words) {
    for (int id = range.min; id <= range.max; ++id) {
      const std::string& studied = words->_wordDataDbKr[id];
      if (range.max < stages::kFirstWordWithMeaning) jpA += studied + "\n\n";
      if (range.min >= stages::kFirstWordWithMeaning) {
        jp += studied + "\n\n";
        kr += words->_wordDataDbJp[id] + "\n\n";
      }
    }
  }
  SetNamedText("Label_QuestWordJp", jp);
  SetNamedText("Label_QuestWordKr", kr);
  SetNamedText("Label_QuestWordJp_A", jpA);
  for (int i = 0; i <= range.max - range.min && i < stages::kWordsPerStage; ++i) {
    SceneObject* entry = Engine::Current().Tree().FindAny("WordStats_" + std::to_string(i));
    if (auto* stats = entry ? entry->GetComponent<WordStats>() : nullptr) {
      stats->_wordNum = range.min + i;
    }
  }
  _nextStageInfoShown = true;
  co_await Wait(0.2);
  if (!_nextStageInfoShown) co_return;  // closed again within the 0.2 s
  if (SceneObject* panel = FindNamed("Battle", "Panel_NextStageInfo"))
    SpringPosition::Begin(panel, {0, 0, 0});
}

void SystemMgr::CloseNextStageInfo() {
  if (!_nextStageInfoShown || _departed) return;
  _nextStageInfoShown = false;
  _nextStagePrepared = false;
  if (SceneObject* panel = FindNamed("Battle", "Panel_NextStageInfo"))
    SpringPosition::Begin(panel, {0, -1500, 0});
}

Task SystemMgr::StartNextScene() {
  if (!_nextStagePrepared || !BeginDeparture()) co_return;
  keys::kSelectStageNum.Set(_nextStageNum);
  keys::kMinWordNum.Set(_nextStageRange.min);
  keys::kMaxWordNum.Set(_nextStageRange.max);
  co_await Wait(0.2);
  Wallet::SpendStored(Currency::Energy, 1);
  CheckShowInterstitialAd();
  EnableLoader("PreLoading_Main");
}

void SystemMgr::GoLobbyFromPause() {
  if (_departed) return;
  // Nothing of the battle goes on while the scene is left: no answer, blow or result.
  StopAllCoroutines();
  _isWait = false;
  if (SceneObject* timer = _answerTimer.Get()) timer->SendMessage("StopTimer");
  GoIntroScene();
}

void SystemMgr::GoIntroScene() {
  if (!BeginDeparture()) return;
  Time::SetTimeScale(1);
  if (auto* ads = AdMobManager::_adMobManager) ads->HideBannerAdB();
  CheckShowInterstitialAd();
  EnableLoader("PreLoading_Intro");
}

}  // namespace qm
