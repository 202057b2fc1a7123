// Battle set-up, start sequence, pause and resume, back key, warning box and quitting.
#include "game/battle/SystemMgr.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/NumberFormat.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/SpringPosition.h"
#include "engine/ui/Sprite.h"
#include "game/core/AnswerTime.h"
#include "game/core/HeroStateMgr.h"
#include "game/battle/Timer_SendMessage.h"
#include "game/battle/UiGauge.h"
#include "game/core/PlayerKeys.h"
#include "game/core/PreLoading.h"
#include "game/core/StageNumbering.h"
#include "game/core/WordDataLoad.h"
#include "game/util/SoundDataAssetLink.h"
#include "game/core/AdMobManager.h"
#include "game/util/ObjectLink.h"
#include "game/util/SceneLookup.h"
#include "game/util/SystemStateMgr.h"

namespace qm {
using namespace eng;

SystemMgr* SystemMgr::_systemMgr = nullptr;

namespace {
// Gives an empty reference when the object is null or carries no ObjectLink, so callers can pass a
// lookup's result straight in and test only the outcome.
ObjRef LinkElement(SceneObject* linkObj, size_t i) {
  auto* link = linkObj ? linkObj->GetComponent<ObjectLink>() : nullptr;
  return link ? link->At(static_cast<int>(i)) : nullptr;
}
}  // namespace

SystemMgr::SystemMgr() {
  // The names are plain strings that senders use, so renaming a method here still compiles while
  // its senders go on using the old name.
  Handle("GetAnswer", &SystemMgr::GetAnswer);
  Handle("SelectBnIdGet", &SystemMgr::SelectBnIdGet);
  Handle("TimeOver", &SystemMgr::TimeOver);
  Handle("EffectSoundPlay", &SystemMgr::EffectSoundPlay);
  Handle("SeeAdsAndDoubleGold", &SystemMgr::SeeAdsAndDoubleGold);
  Handle("GamePause", &SystemMgr::GamePause);
  Handle("GameReGo", &SystemMgr::GameReGo);
  Handle("GameQuit", &SystemMgr::GameQuit);
  Handle("SpendRubyAndRebirth", &SystemMgr::SpendRubyAndRebirth);
  Handle("CallSeeAdsAndRebirth", &SystemMgr::CallSeeAdsAndRebirth);
  Handle("GiveUpGame", &SystemMgr::GiveUpGame);
  Handle("CallSeeAdsAndDoubleGold", &SystemMgr::CallSeeAdsAndDoubleGold);
  Handle("GoNextScene", &SystemMgr::GoNextScene);
  Handle("StartNextScene", &SystemMgr::StartNextScene);
  Handle("GoRetryScene", &SystemMgr::GoRetryScene);
  Handle("GoIntroScene", &SystemMgr::GoIntroScene);
  Handle("GoLobbyFromPause", &SystemMgr::GoLobbyFromPause);
  Handle("CloseNextStageInfo", &SystemMgr::CloseNextStageInfo);
  Handle("SetRateIt", &SystemMgr::SetRateIt);
  Handle("ShowWarningMessage", &SystemMgr::ShowWarningMessage);
  Handle("StartStudyBattle", &SystemMgr::StartStudyBattle);
}

void SystemMgr::OnDestroy() {
  // Only the registered battle cleans up. If a newer battle has already put itself into
  // _systemMgr, the old one must leave both the pointer and the hold alone.
  if (_systemMgr != this) return;
  _systemMgr = nullptr;
  // The hold lives in Time, not in this object, so it would outlast the battle if it were not
  // released here.
  if (_holding) Time::SetHeld(false);
}

// --- set-up bindings (at creation) ---

void SystemMgr::Awake() {
  _systemMgr = this;
  // Must come before BuildFighters, which writes to the labels and the hero picture and takes the
  // models' parents from _animatorLink, all bound here.
  Bind();
  if (!ReadStageAndHero()) {
    // Awake only records the refusal; Start does the leaving. No fighters exist in this case, so
    // nothing past this point may run.
    _inputRejected = true;
    return;
  }
  BuildFighters();
  _stageRewardGold = 0;
  _audio = Object()->GetComponent<AudioSource>();
  if (SceneObject* voice = FindNamed("Battle", "VoiceAudio")) {
    _voiceAudio = voice->GetComponent<AudioSource>();
    if (auto* a = _voiceAudio.Get()) a->_pitch = 0.9f;
  }
  Application::SetVSyncCount(0);
  Application::SetTargetFrameRate(30);
  UpdateHold();  // a battle that opens under an ad waits from its first frame
}

void SystemMgr::Bind() {
  _labelScore = ComponentNamed<Label>("Battle", "Label_Score");
  _labelJudgment = ComponentNamed<Label>("Battle", "Label_Judgment");
  _labelQuestion = ComponentNamed<Label>("Battle", "Label_Question");
  _labelRewardGold = ComponentNamed<Label>("Battle", "Label_GoldReward");
  _labelRewardRuby = ComponentNamed<Label>("Battle", "Label_RubyReward");
  if (auto* l = _labelRewardRuby.Get()) l->Object()->SetActive(false);
  _labelPronunciationWord = ComponentNamed<Label>("Battle", "Label_PronunciationWord");
  SetText(_labelPronunciationWord, "");
  _labelQuestionResult = ComponentNamed<Label>("Battle", "Label_QuestionResult");
  _labelLvUpInfo = ComponentNamed<Label>("Battle", "Label_LvUpInfo");
  _labelAbilityInfo = ComponentNamed<Label>("Battle", "Label_AbilityInfo");
  _warningMessageBox = FindNamed("Battle", "WarningMessage");
  _labelWarningMessage = ComponentNamed<Label>("Battle", "LabelWarningMessage");
  _fxNewRecord = FindNamed("Battle", "Label_FxNewRecord");
  if (auto* o = _fxNewRecord.Get()) o->SetActive(false);
  _fxWin = FindNamed("Battle", "Label_Win");
  if (auto* o = _fxWin.Get()) o->SetActive(false);
  _answerTimer = FindNamed("Battle", "Gauge_AnswerTimer");
  for (int i = 0; i < kAnswerCount; ++i) {
    const std::string n = std::to_string(i);
    _answerBn[i] = FindNamed("Battle", "Bn_Ex" + n);
    // Read here, while the buttons still stand where the scene put them, before any question
    // shuffles their places.
    if (auto* b = _answerBn[i].Get()) _answerBnPostion[i] = b->LocalPosition();
    _labelAnswerBn[i] = ComponentNamed<Label>("Battle", "Label_Ex" + n);
    SetText(_labelAnswerBn[i], "");
  }
  if (SceneObject* g = FindNamed("Battle", "Gauge_HpHero"))
    _gaugeHpHero = g->GetComponent<UiGauge>();
  if (SceneObject* g = FindNamed("Battle", "Gauge_HpMonster"))
    _gaugeHpMonster = g->GetComponent<UiGauge>();
  _fxObjLink = FindNamed("Battle", "FxObjLink");
  // The order is a contract with the scene: an entry's position is its index in FxObjLink, so
  // _fxCritical is element 4. Inserting an entry in the middle would shift all the later ones to
  // the wrong effect.
  ObjRef* fx[] = {&_fxDamageCountL,      &_fxDamageCountR, &_fxClear,
                  &_fxGameOver,          &_fxCritical,     &_fxCriDamageCountR,
                  &_fxDamageCountShield, &_fxRebirth};
  for (size_t i = 0; i < std::size(fx); ++i) *fx[i] = LinkElement(_fxObjLink.Get(), i);
  _animatorLink = FindNamed("Battle", "AnimatorLink");
  // Element 0 is the hero's box and element 1 the monster's. BuildFighters relies on the same
  // order when it picks the parent for each model.
  for (int i = 0; i < 2; ++i) {
    ObjRef box = LinkElement(_animatorLink.Get(), i);
    Animator* ani = box ? box->GetComponent<Animator>() : nullptr;
    (i == 0 ? _heroBoxAni : _monsterBoxAni) = ani;
  }
  _panelGameResult = FindNamed("Battle", "Panel_Result");
  _panelGamePreResult = FindNamed("Battle", "Panel_PreResult");
  if (SceneObject* pic = FindNamed("Battle", "HeroPic")) _heroPic = pic->GetComponent<Sprite>();
  _labelHeroName = ComponentNamed<Label>("Battle", "Label_Top_HeroInfo");
  _labelMonsterName = ComponentNamed<Label>("Battle", "Label_Top_MonsterInfo");
}

// Stored keys can hold anything (a restore writes what its document says): refuse what the
// battle would index with before it is used.
bool SystemMgr::ReadStageAndHero() {
  // Has to run first: the choice of stage below tests _studyBattle and then calls front() on the
  // words, which must not be empty in a study battle.
  ReadStudySet();
  // A study battle fights the monster of its first word's stage; the stored stage stays.
  _stageNum = _studyBattle ? _studyWords.front() / stages::kWordsPerStage
                           : keys::kSelectStageNum.Get();
  _stageClear = keys::StageKey(_stageNum).Get();
  _heroId = keys::kSelectHero.Get();
  _heroLv = keys::HeroKey(_heroId).Get();
  // A study battle is never an infinite dungeon, whatever flag is still set, and without a state
  // manager the battle counts as ordinary.
  _isInfiniteDungeon = !_studyBattle && SystemStateMgr::_systemStateMgr &&
                       SystemStateMgr::_systemStateMgr->_isInfiniteDungeon;
  if (_heroId < 0 || _heroId >= HeroStateMgr::kHeroCount) {
    Log::Error("Battle refused: stored hero id {} is not a hero", _heroId);
    return false;
  }
  const bool ordinary = stages::IsOrdinaryStage(_stageNum);
  const bool infinite = stages::IsInfiniteDungeon(_stageNum);
  if (!ordinary && !infinite) {
    Log::Error("Battle refused: stored stage number {} is not a stage", _stageNum);
    return false;
  }
  // The flag and the number must agree because BuildFighters picks the monster by the flag. Stage
  // 3 with the flag on would give the index 3 - 99998 = -99995.
  if (infinite != _isInfiniteDungeon) {
    Log::Error("Battle refused: stage {} with the infinite-dungeon flag {}", _stageNum,
               _isInfiniteDungeon ? "on" : "off");
    return false;
  }
  return true;
}

void SystemMgr::BuildFighters() {
  _hpHeroMax = _hpHero = HeroStateMgr::HeroHp(_heroId, _heroLv);
  _paHero = HeroStateMgr::HeroPa(_heroId, _heroLv);
  _pdHero = HeroStateMgr::HeroPd(_heroId, _heroLv);
  // Skill 0 is in seconds: Start adds it to the 4.5 s answer time.
  _abilityOfTime = HeroStateMgr::HeroSkill(_heroId, 0);
  _abilityOfShield = HeroStateMgr::HeroSkill(_heroId, 1);
  _abilityOfRebirth = HeroStateMgr::HeroSkill(_heroId, 2);
  _hpMonsterMax = _hpMonster = HeroStateMgr::MonsterHp(_stageNum, 2);
  _paMonster = HeroStateMgr::MonsterPa(_stageNum, 2);
  _pdMonster = HeroStateMgr::MonsterPd(_stageNum, 2);
  if (auto* pic = _heroPic.Get()) pic->_spriteName = "HeroPic_" + std::to_string(_heroId);
  // Ordinary stages cycle through six monsters: stage 14 gives index 14 % 6 = 2 and is shown as
  // level 15. The same index picks both the name and the model, so the two lists must keep the
  // same order.
  const int monsterIndex = _isInfiniteDungeon ? _stageNum - 99998 : _stageNum % 6;
  _heroName = HeroStateMgr::HeroName(_heroId);
  _monsterName = HeroStateMgr::MonsterName(monsterIndex);
  SetText(_labelHeroName, "Lv." + std::to_string(_heroLv) + " " + _heroName);
  SetText(_labelMonsterName, _isInfiniteDungeon
                                 ? "Lv.?? " + _monsterName
                                 : "Lv." + std::to_string(_stageNum + 1) + " " + _monsterName);
  PlaceModel(_heroModelObj, _heroAni, "HeroObjLink", _heroId, LinkElement(_animatorLink.Get(), 0));
  PlaceModel(_monsterModelObj, _monsterAni, "MonsterObjLink", monsterIndex,
             LinkElement(_animatorLink.Get(), 1));
  _monsterGraveObj = LinkElement(FindNamed("Battle", "EctObjectLink"), 0);
}

// Clones element `index` of the named link object under the fighter's box and hands back the copy
// and its animator through the two references. If the source or the box is missing, both
// references stay as they were and set-up goes on without that model.
void SystemMgr::PlaceModel(ObjRef& model, CompRef<Animator>& ani, const char* linkName, int index,
                           ObjRef box) {
  ObjRef source = LinkElement(FindNamed("Battle", linkName), static_cast<size_t>(index));
  if (!source || !box) {
    Log::Error("Battle: no model {} in '{}'", index, linkName);
    return;
  }
  SceneObject* copy = Engine::Current().Tree().Instantiate(*source.Get(), box.Get());
  copy->SetLocalPosition({0, -0.4f, 0});
  copy->SetLocalScale({1, 1, 1});
  // The copy is switched on explicitly, so it shows whatever state its source is in.
  copy->SetActive(true);
  model = copy;
  ani = copy->GetComponent<Animator>();
}

// --- scene start (when first active) ---

void SystemMgr::Start() {
  if (_inputRejected) {
    LeaveForLobby("the stored stage, hero or dungeon flag cannot be played");
    return;
  }
  _stageDamageCount = 0;
  _questionCount = 0;
  _myScore = 0;
  auto* words = WordDataLoad::_wordDataLoad;
  // _lastTextIdNum is one past the last id, so 500 gives 499 here. Without a word database the
  // value is -1, which no range can fit.
  _lastWordNum = words ? words->_lastTextIdNum - 1 : -1;
  if (_studyBattle) {
    // The range is only the span of the set: words 12, 7 and 40 give 7 to 40, although most ids
    // between them are not in the set.
    _minWordNum = *std::min_element(_studyWords.begin(), _studyWords.end());
    _maxWordNum = *std::max_element(_studyWords.begin(), _studyWords.end());
    _studyLeft = _studyWords;
    _preQuestion = -1;  // any word of the set may come first
    if (!CheckStudyInput()) {
      LeaveForLobby("the words of the study battle cannot be played with this word list");
      return;
    }
  } else {
    _minWordNum = keys::kMinWordNum.Get();
    _maxWordNum = keys::kMaxWordNum.Get();
    if (!CheckBattleInput()) {
      LeaveForLobby("the stored word range cannot be played with this word list");
      return;
    }
  }
  SetScoreLabel();
  // The answer time as the option has it: the battle's own (4.5 s and the hero's time
  // ability), longer, or no timer (the gauge then stays full and out of sight).
  const float battleTime = 4.5f + _abilityOfTime;
  // An empty result means no timer. With a time ability of 0.5 the battle's own time passed in is
  // 5.0 s.
  const std::optional<float> answerTime = answertime::Seconds(answertime::Stored(), battleTime);
  _untimed = !answerTime;
  if (auto* timer = _answerTimer.Get()) {
    // An untimed battle still hands the gauge the battle's own time, so it has a definite length
    // to stand full at.
    timer->SendMessage("SetTime", answerTime.value_or(battleTime));
    timer->SendMessage("ResetTimer");
    if (_untimed) {
      for (const char* part : {"Gauge_AnswerTimer", "Frame_AnswerTimer"}) {
        // Only the opacity changes; the gauge and its frame stay active objects.
        if (SceneObject* o = Engine::Current().Tree().Find(part)) LayoutRect::Of(o)._alpha = 0;
      }
    }
  }
  BgmCall();
  _showRomanization = keys::kRomanization.Get();
  ShowAbilityInfo();
  HpGaugeUpdate();
  LabelAllClear();
  // Started last, because the first question it leads to needs the word range, the answer time and
  // the cleared labels from above.
  StartCoroutine(GameStart());
}

// A range the turn can draw from: two words at least, inside the word list, and every word
// a question of it can show on a button present in both languages and answered the same way
// as the question.
bool SystemMgr::CheckBattleInput() {
  auto* words = WordDataLoad::_wordDataLoad;
  if (!words) {
    Log::Error("Battle refused: there is no word database");
    return false;
  }
  // The second test asks for two words at least: 10..10 is refused, 10..11 goes on. The last one
  // asks for ids 0 to 3, one word for each of the four buttons.
  if (_minWordNum < 0 || _maxWordNum <= _minWordNum || _maxWordNum > _lastWordNum ||
      _lastWordNum < 3) {
    Log::Error("Battle refused: word range {}..{} does not fit the word list 0..{}", _minWordNum,
               _maxWordNum, _lastWordNum);
    return false;
  }
  // Splits the ids into two answer kinds; kFirstWordWithMeaning itself belongs to the upper one.
  const auto byMeaning = [](int id) { return id >= stages::kFirstWordWithMeaning; };
  // Tries each possible question with each button before the battle begins, so a gap in the word
  // list refuses the battle instead of surfacing in the middle of a turn. A range of 10 to 19
  // makes 40 checks.
  for (int key = _minWordNum; key <= _maxWordNum; ++key) {
    for (int b = 0; b < kAnswerCount; ++b) {
      const int id = CandidateFor(key, b);
      if (!words->_wordDataDbJp.count(id) || !words->_wordDataDbKr.count(id)) {
        Log::Error("Battle refused: word {} is missing from the word list", id);
        return false;
      }
      // A list too short for four words of one answer kind would mix the kinds.
      if (byMeaning(id) != byMeaning(key)) {
        Log::Error("Battle refused: word {} has too few neighbours answered like it", key);
        return false;
      }
    }
  }
  return true;
}

void SystemMgr::LeaveForLobby(const std::string& reason) {
  Log::Error("Battle: {}; returning to the lobby", reason);
  // From here on the keyboard and a lost focus no longer pause the battle, and UpdateHold lets go
  // of any hold. Together with the time scale of 1 this keeps the scene loader from being frozen.
  _departed = true;
  Time::SetTimeScale(1);
  EnableLoader("PreLoading_Intro");
}

void SystemMgr::SetScoreLabel() {
  // The damage count after the bar appears in ordinary and study battles; the infinite dungeon
  // shows the score alone.
  SetText(_labelScore, _isInfiniteDungeon
                           ? ShortestFloat(_myScore)
                           : ShortestFloat(_myScore) + " | " + std::to_string(_stageDamageCount));
}

Task SystemMgr::GameStart() {
  // The waits add up to 2.7 s before the first question. Each box is fetched through its reference
  // when its turn comes, and a missing one only skips its entrance.
  co_await Wait(0.5);
  if (auto* box = _heroBoxAni.Get()) {
    box->Object()->SetActive(true);
    box->Play("HeroAni_Appear");
  }
  co_await Wait(0.2);
  if (auto* box = _monsterBoxAni.Get()) {
    box->Object()->SetActive(true);
    box->Play("HeroAni_Appear");
  }
  co_await Wait(2.0);
  // Set before the first question is called. Until this moment KeyboardShortcut does not press the
  // pause control, since it asks for the Battle state.
  _gameState = GameState::Battle;
  CallQuestion();
}

void SystemMgr::BgmCall() {
  SceneObject* bgm = Engine::Current().Tree().Create("BGM");
  // Kept off while the player is set up, so that playback cannot begin before loop, volume and
  // clip are in place.
  bgm->SetActive(false);
  auto* player = bgm->AddComponent<AudioSource>();
  player->_loop = true;
  player->_volume = keys::kBgmVolume.Get();
  player->SetClip(SoundClip(Sfx::BattleMusic));
  bgm->SetActive(true);  // switching the object on starts the player
}

// --- pause, resume, back key, quit ---

Task SystemMgr::GamePause() {
  // Remembers the count at the moment of the press. If it is 4 now and a resume raises it to 5
  // during the wait, the mismatch drops this pause; a new press after that resume starts from 5
  // and goes through.
  const int cancels = _pauseCancels;
  _pausePending = true;
  co_await Wait(0.3);
  // Resumed or left while this pause was still waiting: pausing now would freeze the battle
  // with its pause panel already closed, or the scene loader of the departure.
  if (cancels != _pauseCancels) co_return;
  // Cleared only after the check: a dropped pause must not clear the flag of a newer one that is
  // still waiting.
  _pausePending = false;
  if (auto* ads = AdMobManager::_adMobManager) {
    ads->ShowBannerAdB();
  } else {
    Log::Info("Battle: no ad manager for the pause banner");
  }
  // Scale 0 is what the key handlers read as "paused".
  Time::SetTimeScale(0);
}

void SystemMgr::GameReGo() {
  // Handles both cases of a resume: the raised count drops a pause that is still waiting, and the
  // scale below ends one already in force.
  ++_pauseCancels;
  _pausePending = false;
  if (auto* ads = AdMobManager::_adMobManager) ads->HideBannerAdB();
  Time::SetTimeScale(1);
}

void SystemMgr::GameQuit() {
  Time::SetTimeScale(1);
  Application::Quit();
}

// --- keys, focus and ads ---

void SystemMgr::Update() {
  // Comes before the early returns, so the hold follows the ad in every frame and not just in
  // those with a key.
  UpdateHold();
  // In the window Escape is both the keyboard's key and the device back key: one press acts
  // once, by the keyboard's rule when that has something to do.
  const bool escape = Input::GetKeyUp(Key::Escape);
  const bool keyboard = escape || Input::GetKeyUp(Key::P);
  const bool back = Input::GetKeyUp(Key::Back) && Application::Platform() == "Android";
  if (!keyboard && !back) return;
  // Under an ad P does nothing, and no key reaches the battle's own panels.
  if (Ads::Network().OverlayShown()) {
    // The ad covers the battle; its close control is the one the key reaches.
    if (back || escape) PressControl("Bn_AdClose");
    return;
  }
  if (keyboard && KeyboardShortcut(escape)) return;
  if (back) DeviceBackKey();
}

// The device back key (Android only): pause while playing, close the pause panel while
// paused; a pause still pending leaves the scale at 1, so the key presses pause again.
void SystemMgr::DeviceBackKey() {
  // The pause code assigns exactly 0 or 1, so comparing floats for equality works. At any other
  // scale no target is chosen and the key does nothing, unless it closed a study panel.
  const float scale = Time::TimeScale();
  if (scale != 0 && CloseStudyPanel()) return;
  const char* target = scale == 0 ? "Bn_PanelPause_Close" : scale == 1 ? "Bn_Pause" : nullptr;
  if (target) PressControl(target);
}

// Escape and P on every platform: pause during the fight, resume while paused; Escape also
// closes the rating prompt and the next stage's word panel.
bool SystemMgr::KeyboardShortcut(bool escape) {
  // Tested first, so while paused both keys resume and no other panel is looked at. Further down
  // each case returns at once, so one press closes one panel at most.
  if (Time::TimeScale() == 0) {
    PressControl("Bn_PanelPause_Close");
    return true;
  }
  if (escape && CloseStudyPanel()) return true;
  if (escape && PanelShown("Panel_RatePopup")) {
    PressControl("Bn_NoThanks");
    return true;
  }
  if (escape && _nextStageInfoShown) {
    PressControl("Bn_Close_NextStageInfo");
    return true;
  }
  // A pending pause is left out, so a second P within the 0.3 s does not start another one. The
  // false result then lets a device back press in the same frame act by its own rule.
  if (_gameState == GameState::Battle && !_resultShown && !_departed && !_pausePending) {
    PressControl("Bn_Pause");
    return true;
  }
  return false;
}

void SystemMgr::OnApplicationFocus(bool focused) {
  if (focused || _inputRejected || _resultShown || _departed || _pausePending) return;
  // Pause is also the state a battle starts in, before GameStart switches it, so leaving the
  // window during the fighters' entrance pauses too. A battle that is really paused is ruled out
  // by its time scale of 0.
  const bool fighting = _gameState == GameState::Battle || _gameState == GameState::Pause;
  if (!fighting || Time::TimeScale() != 1) return;
  Log::Info("Battle: the window was left during the fight; paused");
  // Goes through the control rather than calling GamePause, so everything the player's own press
  // sets off happens here as well.
  PressControl("Bn_Pause");
}

void SystemMgr::UpdateHold() {
  const bool hold = !_departed && Ads::Network().OverlayShown();
  // Acts only on a change: the frame in which an ad appears sets the hold once, and later frames
  // return here. The time scale is not touched, so a battle paused before the ad is still paused
  // after it.
  if (hold == _holding) return;
  _holding = hold;
  Time::SetHeld(hold);
  if (hold) {
    Log::Info("Battle: held while an ad is on screen");
  } else {
    Log::Info("Battle: goes on");
  }
}

// The bookmark popup, then the missed words' list, close before anything else of the result.
bool SystemMgr::CloseStudyPanel() {
  if (PanelShown("Panel_BookmarkPopup")) {
    PressControl("Bn_Close_BookmarkPopup");
    return true;
  }
  if (PanelShown("Panel_MissedWords")) {
    PressControl("Bn_Close_MissedWords");
    return true;
  }
  return false;
}

void SystemMgr::PressControl(const char* name) {
  // Sends the control the message "OnClick"; a control that is not found is skipped silently. The
  // callers that report whether a key acted return true in either case.
  if (SceneObject* bn = FindNamed("Battle", name)) bn->SendMessage("OnClick");
}

// Judges a sliding panel by where its spring is taking it. With target 0 and position 600 it
// counts as shown while the spring runs, but not if the spring is off. With target 1500 it counts
// as closed at once, even while still at the centre. A panel without a spring is never shown.
bool SystemMgr::PanelShown(const char* name) {
  SceneObject* panel = Engine::Current().Tree().Find(name);
  auto* spring = panel ? panel->GetComponent<SpringPosition>() : nullptr;
  if (!spring) return false;
  const Vec3 target = spring->_target, at = panel->LocalPosition();
  const bool towardsCentre = std::abs(target.x) < 1 && std::abs(target.y) < 1;
  const bool atCentre = std::abs(at.x) < 1 && std::abs(at.y) < 1;
  return towardsCentre && (spring->Enabled() || atCentre);
}

// The text is taken by value because the coroutine is suspended for 2 s and must not depend on the
// caller's string. The box is never switched off, only moved aside to x 1500.
Task SystemMgr::ShowWarningMessage(std::string message) {
  SetText(_labelWarningMessage, std::move(message));
  if (auto* box = _warningMessageBox.Get()) box->SetLocalPosition({0, 310, 0});
  co_await Wait(2);
  // Fetched again, since the box may have gone during the wait.
  if (auto* box = _warningMessageBox.Get()) box->SetLocalPosition({1500, 310, 0});
}

// Null is an ordinary result that callers must expect: BgmCall hands it straight to the player,
// and the battle goes on without that sound.
std::shared_ptr<AudioClip> SystemMgr::SoundClip(int soundNum) {
  auto* table = SoundDataAssetLink::_soundDataAssetLink;
  if (!table) {
    Log::Info("Battle: no sound clip table for sound {}", soundNum);
    return nullptr;
  }
  return table->Clip(soundNum);
}

void SystemMgr::EnableLoader(const char* name) {
  SceneObject* obj = FindNamed("Battle", name);
  auto* loader = obj ? obj->GetComponent<PreLoading>() : nullptr;
  if (!loader) {
    Log::Error("Battle: no scene loader on '{}'", name);
    return;
  }
  // Switching the PreLoading component on is what starts the departure, so it has to be off in the
  // scene until then.
  loader->SetEnabled(true);
}

}  // namespace qm
