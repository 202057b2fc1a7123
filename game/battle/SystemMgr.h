#pragma once
// The battle controller of the scene "Main": binds the scene, builds both fighters, runs the
// question turns, the exchanges of blows and the outcome, and the result screen with its
// ways out. Its parts live in SystemMgr.cpp (set-up and flow), SystemMgrTurn.cpp (questions),
// SystemMgrAttack.cpp (blows and outcome), SystemMgrResult.cpp (results and departures) and
// SystemMgrStudy.cpp (study battles, the missed words and the learning record).
//
// A study battle (practice of missed words, the day's review, the bookmarks) is this battle
// with a set of words instead of a stage: chosen at set-up from SystemStateMgr, it asks the
// set's words (the ones not yet answered right first), fights the monster of the first word's
// stage, is won when every word has been answered right once and lost when the hero falls,
// and writes nothing but the learning records and the day's record.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjRef.h"
#include "game/core/StageNumbering.h"
#include "game/util/SystemStateMgr.h"

namespace eng {
struct AudioClip;
class Label;
class Sprite;
class Animator;
class AudioSource;
}  // namespace eng

namespace qm {

class UiGauge;
class Timer_SendMessage;
class BN_SendMessageWithInt;
class MissedWords;

class SystemMgr : public eng::Behaviour {
 public:
  enum class GameState { Battle = 0, Pause = 1, Clear = 2, Death = 3 };

  SystemMgr();
  static SystemMgr* _systemMgr;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The window hidden, minimised or left while the battle is fought: paused as the pause
  // control would, until the player resumes.
  void OnApplicationFocus(bool focused) override;

  // --- state ---
  GameState _gameState = GameState::Pause;
  int _heroId = 0, _heroLv = 0;
  int _hpHeroMax = 0, _hpHero = 0, _hpMonsterMax = 0, _hpMonster = 0;
  int _paHero = 0, _pdHero = 0, _paMonster = 0, _pdMonster = 0;
  bool _isCriAttack = false;
  std::string _heroName, _monsterName;
  bool _rateIt = false;

  float _abilityOfTime = 0, _abilityOfShield = 0, _abilityOfRebirth = 0;
  int _stageDamageCount = 0;
  int _stageNum = 0;
  int _stageClear = 0;
  int _stageRewardGold = 0;
  int _battleQuality = 0;
  bool _newThreeStar = false;
  bool _isInfiniteDungeon = false;

  // --- question turn ---
  int _minWordNum = 0, _maxWordNum = 0, _lastWordNum = 0;
  int _preQuestion = 0;
  int _correctAnswer = 0;
  float _questionCount = 0;
  float _myScore = 0;
  int _selectBn = 0;
  bool _doneAnswer = false;
  bool _isWait = false;
  int _showRomanization = 0;

  static constexpr int kAnswerCount = 4;  // answer buttons of a question
  std::array<eng::ObjRef, kAnswerCount> _answerBn;
  std::array<eng::CompRef<eng::Label>, kAnswerCount> _labelAnswerBn;
  std::array<eng::Vec3, kAnswerCount> _answerBnPostion;
  std::array<eng::Vec3, kAnswerCount> _randomAnswerBnPostion;

  // --- study battles, the answer timer's option, the missed words ---
  bool _studyBattle = false;
  StudyKind _studyKind = StudyKind::None;
  std::vector<int> _studyWords;  // the set, as chosen
  std::vector<int> _studyLeft;   // its words not yet answered right
  int _studyBlow = 0;            // what the hero's next blow takes: the share of a word learned
  bool _untimed = false;         // the option: no answer timer
  std::vector<int> _missedWords;  // answered wrong or too late, once each, in order of the miss
  eng::CompRef<MissedWords> _missedWordsList;  // the result's list of them (the builder's)
  // The result of a study battle: its part of the card, the title of each kind (practice,
  // review, bookmarks) and the line of a won one (the builder's).
  eng::ObjRef _studyResult, _studyDone;
  std::array<eng::ObjRef, 3> _studyTitles;

  // --- bound scene objects ---
  eng::CompRef<eng::Label> _labelScore, _labelJudgment, _labelQuestion, _labelRewardGold,
      _labelRewardRuby, _labelPronunciationWord, _labelQuestionResult, _labelLvUpInfo,
      _labelAbilityInfo, _labelWarningMessage, _labelHeroName, _labelMonsterName;
  eng::ObjRef _warningMessageBox, _fxNewRecord, _fxWin, _answerTimer;
  eng::CompRef<UiGauge> _gaugeHpHero, _gaugeHpMonster;
  eng::ObjRef _fxObjLink, _fxDamageCountL, _fxDamageCountR, _fxClear, _fxGameOver, _fxCritical,
      _fxCriDamageCountR, _fxDamageCountShield, _fxRebirth;
  eng::ObjRef _animatorLink;
  eng::CompRef<eng::Animator> _heroBoxAni, _monsterBoxAni, _heroAni, _monsterAni;
  eng::ObjRef _heroModelObj, _monsterModelObj, _monsterGraveObj;
  eng::ObjRef _panelGameResult, _panelGamePreResult;
  eng::CompRef<eng::Sprite> _heroPic;
  eng::CompRef<eng::AudioSource> _audio, _voiceAudio;

  // --- set-up and flow ---
  eng::Task GameStart();
  void BgmCall();
  eng::Task GamePause();
  void GameReGo();
  void GameQuit();
  // The pause panel's way back to the lobby: leaves as the lobby control of a lost battle
  // does, with no result and nothing paid.
  void GoLobbyFromPause();
  eng::Task ShowWarningMessage(std::string message);

  // --- question turn ---
  void CallQuestion();
  int RandomQuestion();
  std::string SplitWordQuestion(const std::string& text);
  std::string SplitWordAnswer(const std::string& text);
  void ReshufflePostion();
  eng::Task WaitAnswer();
  void SelectBnIdGet(const std::string& index);
  void GetAnswer(int wordId);
  void CorrectJudgment();
  void InCorrectJudgment();
  void TimeOver();
  void EffectSoundPlay(int soundNum);
  eng::Task VoiceCall();
  eng::Task ShowCorrectAnswerSign(eng::ObjRef sign);
  eng::Task ResetQuestion();
  void LabelAllClear();
  void BnStrokeClear();

  // --- blows and outcome ---
  eng::Task AttackAction(bool heroAttacks);
  eng::Task BattleResult();
  eng::Task BattleResultInfiniteDungeon();
  void HpGaugeUpdate();
  void ShowAbilityInfo();
  void SpendRubyAndRebirth();
  void CallSeeAdsAndRebirth();
  void SeeAdsAndRebirth();
  eng::Task GiveUpGame();
  eng::Task RebirthHeroGameOver();

  // --- results and departures ---
  void ShowResult(bool won);
  void SubmitGold(int gold);
  eng::Task ShowStarEvent();
  eng::Task SeeAdsAndDoubleGold();
  eng::Task RateItCall();
  void SetRateIt(int opened);  // from the rating prompt: 1 once it was opened
  eng::Task GoNextScene();
  eng::Task StartNextScene();
  void CloseNextStageInfo();  // the next-stage panel's close control: back to the result
  void CallSeeAdsAndDoubleGold();
  void SaveDailyRecord();
  void CheckShowInterstitialAd();
  void GoRetryScene();
  void GoIntroScene();

  // --- study battles and the missed words (SystemMgrStudy.cpp) ---
  // The result's missed words: opens and closes their list.
  void ShowMissedWords();
  void CloseMissedWords();
  // The list's "practise these": a practice battle on the missed words (two at least).
  void PractiseMissedWords();
  // Named message "StartStudyBattle": leaves for the study battle that SystemStateMgr holds
  // (the bookmark popup sets it), as the result's departures leave.
  void StartStudyBattle();

 private:
  void Bind();
  bool ReadStageAndHero();
  bool CheckBattleInput();
  void LeaveForLobby(const std::string& reason);
  void BuildFighters();
  void PlaceModel(eng::ObjRef& model, eng::CompRef<eng::Animator>& ani, const char* linkName,
                  int index, eng::ObjRef box);
  void ShowAbilityAndScore();
  void FinishOrdinary();
  void FinishInfinite();
  eng::Task HeroFalls(bool infinite);
  void SaveClear();
  void ClearRecord();
  bool GameOverChoiceAllowed();
  bool BeginDeparture();
  // Whether the result may offer the next stage: it lies on the map and its group is open.
  bool NextStageOffered() const;
  void PayDoubledGold();
  // Holds the battle's time while an ad covers the screen, and lets it go on after.
  void UpdateHold();
  // The keyboard's Escape and P, and the device back key; true when a key acted.
  bool KeyboardShortcut(bool escape);
  void DeviceBackKey();
  bool CloseStudyPanel();
  static void PressControl(const char* name);
  static bool PanelShown(const char* name);
  void EnableLoader(const char* name);
  void SetScoreLabel();
  int CandidateFor(int key, int button) const;
  // The ids a question on `key` draws its wrong answers from: the words answered the same
  // way as it, and in the review those of its stage group.
  std::pair<int, int> AnswerBounds(int key) const;
  // --- study battles (SystemMgrStudy.cpp) ---
  void ReadStudySet();
  bool CheckStudyInput();
  int StudyQuestion();
  void StudyProgress(int wordId);
  eng::Task StudyBlow();
  void ShowStudyResult(bool won);
  // Every answer: the word's learning record, and the missed words.
  void RecordAnswer(bool right);
  void ShowMissedSummary();
  void LeaveForStudy(const char* why);
  bool CriticalNow() const;
  // Clip n of the scene's sound clip table; null when there is none.
  static std::shared_ptr<eng::AudioClip> SoundClip(int soundNum);

  // One choice of the game-over panel per fall, one doubling per result, one departure.
  bool _gameOverChoiceTaken = false;
  bool _goldDoubled = false;
  bool _departed = false;
  bool _resultShown = false;
  bool _inputRejected = false;
  int _nextStageNum = 0;
  stages::WordRange _nextStageRange;
  bool _nextStagePrepared = false;
  // Counts resumes and departures, so a pause still waiting its 0.3 s when the player resumes
  // or leaves is dropped.
  int _pauseCancels = 0;
  bool _pausePending = false;
  bool _doubledGoldDue = false;  // the video's reward arrived; the gold is not paid yet
  bool _holding = false;
  bool _nextStageInfoShown = false;
};

}  // namespace qm
