// The question turn: picking a word, the four answer buttons, waiting for an answer or the
// time-out, the judgment, the correct-answer sign and voice, and the reset between turns.
#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Random.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"
#include "game/battle/SystemMgr.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordText.h"
#include "game/util/BN_SendMessageWithInt.h"
#include "game/util/ObjectLink.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

namespace {
// Element i (0: selection stroke, 1: correct-answer sign) of an answer button's link list.
SceneObject* ButtonPart(const ObjRef& button, int i) {
  SceneObject* b = button.Get();
  auto* link = b ? b->GetComponent<ObjectLink>() : nullptr;
  return link ? link->At(i) : nullptr;
}

void SetActive(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void SystemMgr::CallQuestion() {
  _questionCount += 1.0f;
  const int key = RandomQuestion();
  _correctAnswer = key;
  auto* words = WordDataLoad::_wordDataLoad;
  if (auto* q = _labelQuestion.Get()) {
    q->SetText(SplitWordQuestion(words->_wordDataDbKr[key]));
    Log::Debug("Question shown: {}", q->Text());
  }
  ReshufflePostion();
  for (int i = 0; i < kAnswerCount; ++i) {
    const int candidate = CandidateFor(key, i);
    SceneObject* bn = _answerBn[i].Get();
    if (!bn) continue;
    if (auto* send = bn->GetComponent<BN_SendMessageWithInt>()) send->_value = candidate;
    if (auto* label = _labelAnswerBn[i].Get()) {
      label->SetText(SplitWordAnswer(words->_wordDataDbJp[candidate]));
    }
    bn->SetLocalPosition(_randomAnswerBnPostion[i]);
  }
  StartCoroutine(WaitAnswer());
}

int SystemMgr::RandomQuestion() {
  if (_studyBattle) return StudyQuestion();
  int key;
  do {
    key = Random::Range(_minWordNum, _maxWordNum + 1);
  } while (key == _preQuestion);
  _preQuestion = key;
  return key;
}

// The word-id neighbourhood: button 0 carries the question's word, the others its
// neighbours in id order, taken among the words answered the same way: the letters and
// syllables below id 140 by their romanization, the words from 140 on by their meaning, so
// no question shows an answer of the other kind. The first two ids of a kind take the three
// ids after them, the last id of a kind the three before it. The review, which mixes words
// of every stage played, keeps the neighbours within the word's stage group as well, so the
// choices are words of the level the question comes from.
int SystemMgr::CandidateFor(int key, int button) const {
  const auto [first, last] = AnswerBounds(key);
  if (key == first || key == first + 1) return key + button;
  if (key == last) return key - button;
  static constexpr int kOffsets[4] = {0, -1, -2, 1};
  return key + kOffsets[button];
}

std::pair<int, int> SystemMgr::AnswerBounds(int key) const {
  const bool meanings = key >= stages::kFirstWordWithMeaning;
  int first = meanings ? stages::kFirstWordWithMeaning : 0;
  int last = meanings ? _lastWordNum : std::min(_lastWordNum, stages::kFirstWordWithMeaning - 1);
  if (_studyBattle && _studyKind == StudyKind::Review) {
    for (int g = 0; g < stages::kGroupCount; ++g) {
      if (key < stages::kGroupFirstWord[g] || key >= stages::kGroupEndWord[g]) continue;
      first = std::max(first, stages::kGroupFirstWord[g]);
      last = std::min(last, stages::kGroupEndWord[g] - 1);
    }
  }
  return {first, last};
}

std::string SystemMgr::SplitWordQuestion(const std::string& text) {
  // The pronunciation line shows only for ranges of words with meanings (in a study battle:
  // for a word with a meaning), and only while it is wanted.
  const int wordsFrom = _studyBattle ? _correctAnswer : _minWordNum;
  if (wordsFrom >= stages::kFirstWordWithMeaning && _showRomanization == 1) {
    if (auto reading = WordText::Pronunciation(text)) {
      if (auto* l = _labelPronunciationWord.Get()) l->SetText(*reading);
    }
  }
  return WordText::Question(text);
}

std::string SystemMgr::SplitWordAnswer(const std::string& text) {
  return WordText::Answer(text);
}

void SystemMgr::ReshufflePostion() {
  int p[4] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) {
    const int j = Random::Range(i, 4);
    std::swap(p[i], p[j]);
  }
  Log::Info("{}/{}/{}/{}", p[0], p[1], p[2], p[3]);
  for (int k = 0; k < 4; ++k) _randomAnswerBnPostion[k] = _answerBnPostion[p[k]];
}

Task SystemMgr::WaitAnswer() {
  _isWait = true;
  if (auto* timer = _answerTimer.Get(); timer && !_untimed) timer->SendMessage("StartTimer");
  while (!_doneAnswer) co_await NextFrame();
  _doneAnswer = false;
  _isWait = false;
}

void SystemMgr::SelectBnIdGet(const std::string& index) {
  if (!_isWait) return;
  int i = -1;
  try {
    i = std::stoi(index);
  } catch (...) {
  }
  if (i < 0 || i >= kAnswerCount) {
    Log::Error("Battle: '{}' is not an answer button", index);
    return;
  }
  _selectBn = i;
  SetActive(ButtonPart(_answerBn[i], 0), true);
}

void SystemMgr::GetAnswer(int wordId) {
  if (!_isWait) return;
  _doneAnswer = true;
  _isWait = false;
  if (wordId == _correctAnswer) {
    CorrectJudgment();
  } else {
    InCorrectJudgment();
  }
}

void SystemMgr::CorrectJudgment() {
  if (auto* l = _labelJudgment.Get()) l->SetText("[00ff00]Correct");
  RecordAnswer(true);
  _myScore += 1.0f;
  EffectSoundPlay(Sfx::Correct);
  StartCoroutine(AttackAction(true));
}

void SystemMgr::InCorrectJudgment() {
  if (auto* l = _labelJudgment.Get()) l->SetText("[ff0000]Wrong");
  RecordAnswer(false);
  EffectSoundPlay(Sfx::Wrong);
  StartCoroutine(AttackAction(false));
}

void SystemMgr::TimeOver() {
  // The timer runs only while an answer is awaited; a late time-out must not start a second
  // exchange of blows.
  if (!_isWait) {
    Log::Warn("Battle: time-out while no answer was awaited, ignored");
    return;
  }
  if (auto* l = _labelJudgment.Get()) l->SetText("[ff0000]Time Over");
  RecordAnswer(false);
  _doneAnswer = true;
  _isWait = false;
  EffectSoundPlay(Sfx::Wrong);
  StartCoroutine(AttackAction(false));
}

void SystemMgr::EffectSoundPlay(int soundNum) {
  auto* audio = _audio.Get();
  if (!audio) return;
  audio->SetClip(SoundClip(soundNum));
  audio->Play();
}

Task SystemMgr::VoiceCall() {
  if (auto* v = _voiceAudio.Get()) v->SetClip(std::shared_ptr<AudioClip>());
  co_await Wait(0.1);
  if (auto* v = _voiceAudio.Get()) {
    v->SetClip("WordAudio/WordAudio_" + std::to_string(_correctAnswer));
    v->Play();
  }
}

Task SystemMgr::ShowCorrectAnswerSign(ObjRef sign) {
  if (SceneObject* s = sign.Get()) s->SetActive(true);
  for (int i = 0; i < kAnswerCount; ++i) {
    co_await Wait(0.2);
    if (SceneObject* s = sign.Get()) s->SetActive(false);
    co_await Wait(0.2);
    if (SceneObject* s = sign.Get()) s->SetActive(true);
  }
}

Task SystemMgr::ResetQuestion() {
  co_await Wait(2);
  LabelAllClear();
  BnStrokeClear();
  if (auto* l = _labelPronunciationWord.Get()) l->SetText("");
  _doneAnswer = false;
  _isWait = false;
  if (auto* timer = _answerTimer.Get()) timer->SendMessage("ResetTimer");
  if (_isInfiniteDungeon) {
    if (SceneObject* grave = _monsterGraveObj.Get()) grave->SetActive(false);
    if (auto* box = _monsterBoxAni.Get()) {
      box->Object()->SetActive(true);
      box->Play("HeroAni_Appear");
    }
    _hpMonster = _hpMonsterMax;
    HpGaugeUpdate();
  }
  co_await Wait(0.5);
  CallQuestion();
}

void SystemMgr::LabelAllClear() {
  for (auto* l : {_labelJudgment.Get(), _labelQuestion.Get()}) {
    if (l) l->SetText("");
  }
  for (auto& label : _labelAnswerBn) {
    if (auto* l = label.Get()) l->SetText("");
  }
}

void SystemMgr::BnStrokeClear() {
  for (auto& bn : _answerBn) {
    SetActive(ButtonPart(bn, 0), false);
    SetActive(ButtonPart(bn, 1), false);
  }
}

}  // namespace qm
