#include "game/minigames/Minigame_MatchPic.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "engine/services/Random.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/core/Amounts.h"
#include "game/core/PlayerKeys.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordText.h"
#include "game/minigames/MatchCard.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

Minigame_MatchPic* Minigame_MatchPic::_minigameMatchPic = nullptr;

namespace {

constexpr Vec3 kShown{0, 0, 0};
constexpr Vec3 kParked{1500, 0, 0};
constexpr int kShuffleMoves = 20;
constexpr double kGridSeconds = 0.5;  // the grid lays a new board out, then lets go
constexpr double kPayToResult = 0.5;  // from the end of the clock to the result panel
constexpr double kResultSeconds = 3;  // the result panel's time on screen
constexpr int kWideBoundStage = 139;  // its stage state above 0 widens the words drawn

std::string WordOf(const std::map<int, std::string>& texts, int id) {
  const auto it = texts.find(id);
  return it == texts.end() ? std::string() : WordText::Answer(it->second);
}

}  // namespace

Minigame_MatchPic::Minigame_MatchPic() {
  Handle("GameReset", &Minigame_MatchPic::GameReset);
  Handle("GameStart", &Minigame_MatchPic::GameStart);
  Handle("ShowMinigame", &Minigame_MatchPic::ShowMinigame);
  Handle("HideMinigame", &Minigame_MatchPic::HideMinigame);
  Handle("PlaySound", &Minigame_MatchPic::PlaySound);
}

void Minigame_MatchPic::Awake() {
  _minigameMatchPic = this;
}

void Minigame_MatchPic::OnDestroy() {
  if (_minigameMatchPic == this) _minigameMatchPic = nullptr;
}

void Minigame_MatchPic::OnEnable() {
  ShowMinigame();
  GameReset();
}

// --- showing ---

void Minigame_MatchPic::ShowMinigame() {
  SetActive(uiBlock, true);
  Object()->SetLocalPosition(kShown);
}

void Minigame_MatchPic::HideMinigame() {
  SetActive(uiBlock, false);
  Object()->SetLocalPosition(kParked);
  Object()->SetActive(false);  // stops every timed step of the game
}

void Minigame_MatchPic::PlaySound(int num) {
  AudioSource* player = audio.Get();
  if (!player || num < 0 || num >= static_cast<int>(_sound.size())) {
    Log::Info("Card game: no sound {} to play", num);
    return;
  }
  player->SetClip(_sound[num]);
  player->Play();
}

void Minigame_MatchPic::PlayVoice(const MatchCard& card) {
  if (!card._isStudied) return;
  if (AudioSource* voice = _voice.Get()) {
    voice->SetClip("WordAudio/WordAudio_" + std::to_string(card._wordId));
    voice->Play();
  }
}

// --- the game ---

void Minigame_MatchPic::GameReset() {
  SetActive(_fxHighScore, false);
  SetActive(_resultGroup, false);
  _highScore = keys::kMiniGame_1.Get();
  SetText(_txHighScore, std::to_string(_highScore));
  _score = 0;
  SetText(_textScore, std::to_string(_score));
  _matchCount = _defultGameRule;
  _selectNum = kNoCard;
  _selectCard = nullptr;
  _state = GameStates::_inGUI;
  _leftTime = _defultTime;
  ShowTime();
  SetActive(_bnPlay, true);
  RemoveCards();
  ReshuffleCardPostion();
}

void Minigame_MatchPic::GameStart() {
  // Only from the waiting state: not while a game runs, nor during its result.
  const SceneObject* result = _resultGroup.Get();
  if (_state != GameStates::_inGUI || (result && result->ActiveSelf())) return;
  _state = GameStates::_play;
  _leftTime = _defultTime;
  SetActive(_bnPlay, false);
  _lobbyLink.BackKeyState("GameStateChangeMiniGamePlay");
  PlaySound(kSoundTurn);
}

void Minigame_MatchPic::ShowTime() {
  if (Sprite* bar = _timeSlider.Get()) bar->_fillAmount = _leftTime / _defultTime;
  SetText(_timeText, std::to_string(TruncatedToInt(_leftTime)));
}

void Minigame_MatchPic::Update() {
  ShowTime();
  if (_state != GameStates::_play) return;
  _leftTime -= Time::DeltaTime();
  if (_leftTime <= 0) {
    _state = GameStates::_inGUI;
    _leftTime = 0;
    StartCoroutine(GameEnd());
  }
}

void Minigame_MatchPic::SelectCard(MatchCard* card) {
  if (_state != GameStates::_play || !card || card->_isMatched) return;
  if (_selectCard.Get() == card) return;  // the card turned first stays turned
  MatchCard* first = _selectCard.Get();
  if (_selectNum == kNoCard || !first) {
    _selectNum = card->_cardId;
    _selectCard = card;
    card->FirstSelectCard();
    PlaySound(kSoundTurn);
    PlayVoice(*card);
    return;
  }
  if (card->_cardId == _selectNum) {
    first->CorrectMatch();
    card->CorrectMatch();
    if (--_matchCount <= 0) StartCoroutine(ClearStage());
    PlaySound(kSoundMatch);
  } else {
    first->MissMatch();
    card->MissMatch();
    PlaySound(kSoundMiss);
  }
  PlayVoice(*card);
  // The next click starts a new pick at once, while these two still show.
  _selectNum = kNoCard;
  _selectCard = nullptr;
}

Task Minigame_MatchPic::ClearStage() {
  if (_state != GameStates::_play) co_return;
  _score += kBoardScore;
  SetText(_textScore, std::to_string(_score));
  co_await Wait(MatchCard::kShowSeconds);
  // The clock may have run out meanwhile: that game has ended and is paid; no new board.
  if (_state != GameStates::_play) co_return;
  _state = GameStates::_wait;
  _leftTime += kBoardBonusSeconds;
  _matchCount = _defultGameRule;
  ReshuffleCardPostion();
  _state = GameStates::_play;
}

Task Minigame_MatchPic::GameEnd() {
  _state = GameStates::_inGUI;
  SetText(_textRewardGold, std::to_string(_score));
  SetText(_textResultScore, std::to_string(_score));
  // What the game earned is settled at once, the gold with the best score: closing the panel
  // during the result keeps both.
  const bool best = _score > _highScore;
  {
    keys::Transaction settling;
    _lobbyLink.SubmitGold(_score);
    if (best) keys::kMiniGame_1.Set(_score);
  }
  if (best) _highScore = _score;
  co_await Wait(kPayToResult);
  SetActive(_resultGroup, true);
  if (best) {
    SetActive(_fxHighScore, true);
    SetText(_txHighScore, std::to_string(_highScore));
  }
  PlaySound(kSoundMatch);
  co_await Wait(kResultSeconds);
  SetActive(_resultGroup, false);
  GameReset();
  _lobbyLink.BackKeyState("GameStateChangeMiniGame1");
}

// --- the board ---

void Minigame_MatchPic::CallWord() {
  const int bound = keys::StageKey(kWideBoundStage).Get() > 0 ? kWideWordBound : kWordBound;
  int held = 0;
  while (held < _defultGameRule) {
    const int id = Random::Range(0, bound);
    if (std::find(_wordIds.begin(), _wordIds.begin() + held, id) != _wordIds.begin() + held) {
      continue;  // a repeated draw is discarded
    }
    _wordIds[held++] = id;
  }
  const WordDataLoad* words = WordDataLoad::_wordDataLoad;
  if (!words) Log::Error("Card game: there is no word database; the cards stay blank");
  for (int j = 0; j < _defultGameRule; ++j) {
    cardA[j] = words ? WordOf(words->_wordDataDbKr, _wordIds[j]) : std::string();
    cardB[j] = words ? WordOf(words->_wordDataDbJp, _wordIds[j]) : std::string();
  }
}

void Minigame_MatchPic::RemoveCards() {
  MatchCard* tmpl = _picCard.Get();
  if (!tmpl) return;
  SceneObject* parent = tmpl->Object()->Parent();
  SceneTree& tree = Object()->Tree();
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    SceneObject* child = parent->Child(i);
    if (!child->CompareTag(MatchCard::kTag)) continue;
    child->SetActive(false);  // out of the grid, its timed steps stopped, at once
    tree.Destroy(child);
  }
}

void Minigame_MatchPic::ReshuffleCardPostion() {
  CallWord();
  MatchCard* tmpl = _picCard.Get();
  if (!tmpl) {
    Log::Error("Card game: no card template to deal from");
    return;
  }
  RemoveCards();  // what is left of the last board (its matched cards are still leaving)
  SceneObject* parent = tmpl->Object()->Parent();
  auto* grid = parent->GetComponent<Grid>();
  if (grid) grid->SetEnabled(true);
  SceneTree& tree = Object()->Tree();
  constexpr int kCards = 2 * _defultGameRule;
  std::array<SceneObject*, kCards> cards{};
  for (int i = 0; i < kCards; ++i) {
    const int pair = i % _defultGameRule;
    const bool studied = i < _defultGameRule;  // the studied-language cards come first
    SceneObject* copy = tree.Instantiate(*tmpl->Object(), parent);
    auto* card = copy->GetComponent<MatchCard>();
    card->_cardId = pair;
    card->txString = studied ? cardA[pair] : cardB[pair];
    card->_wordId = _wordIds[pair];
    card->_isStudied = studied;
    copy->SetLocalScale({1, 1, 1});
    copy->SetTag(MatchCard::kTag);
    copy->SetActive(true);
    cards[i] = copy;
  }
  for (int move = 0; move < kShuffleMoves; ++move) {
    const int to = Random::Range(0, kCards);
    cards[Random::Range(0, kCards)]->SetSiblingIndex(to);
  }
  // The cards are named by their place in the grid, row by row.
  int place = 0;
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    SceneObject* child = parent->Child(i);
    if (std::find(cards.begin(), cards.end(), child) == cards.end()) continue;
    child->SetName("MatchCard_" + std::to_string(place++));
  }
  if (grid) grid->Reposition();
  StartCoroutine(DelayHide());
}

Task Minigame_MatchPic::DelayHide() {
  co_await Wait(kGridSeconds);
  // From now on the cards keep their places as matched ones leave.
  if (MatchCard* tmpl = _picCard.Get()) {
    if (auto* grid = tmpl->Object()->Parent()->GetComponent<Grid>()) grid->SetEnabled(false);
  }
}

}  // namespace qm
