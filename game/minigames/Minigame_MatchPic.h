#pragma once
// The card-matching game: a board of six face-down cards holds three words, each as a card
// in the studied language and a card in the learner's language. Two cards of one word vanish,
// two others turn back. A cleared board scores 3 points, adds 5 seconds and deals a new one;
// when the 40-second clock runs out the score is paid as gold and may become the best score
// ("MiniGame_1").
//
// Shown (its panel activated): the backdrop goes on and a face-down board waits for Play.
// Hidden: the panel is parked and deactivated, which stops its timed steps; the next showing
// resets it. Gold is paid the moment a game ends, so closing during the result loses nothing.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/ObjRef.h"
#include "game/minigames/LobbyLink.h"

namespace eng {
class AudioSource;
class Label;
class Sprite;
}  // namespace eng

namespace qm {

class MatchCard;

class Minigame_MatchPic : public eng::Behaviour {
 public:
  enum class GameStates : int {
    _inGUI = 0,  // waiting for Play or showing the result: cards ignored, the clock stands
    _play = 1,   // the clock runs and cards can be picked
    _wait = 2,   // a cleared board is being replaced: cards ignored, the clock stands
  };

  static constexpr int _defultGameRule = 3;  // pairs per board
  static constexpr float _defultTime = 40;   // seconds of a game
  static constexpr int kNoCard = 99;         // `_selectNum` while no card is turned
  static constexpr int kBoardScore = 3;
  static constexpr float kBoardBonusSeconds = 5;
  // Word ids are drawn below this bound, or below the wide one once "Stage_139" is above 0.
  static constexpr int kWordBound = 64, kWideWordBound = 139;
  // The three clips of the game's own player.
  enum Sound : int { kSoundTurn = 0, kSoundMatch = 1, kSoundMiss = 2 };

  Minigame_MatchPic();

  static Minigame_MatchPic* _minigameMatchPic;

  GameStates _state = GameStates::_inGUI;
  eng::CompRef<MatchCard> _picCard;  // the template; its parent lays the cards out
  eng::CompRef<eng::Sprite> _timeSlider;
  eng::CompRef<eng::Label> _timeText;
  eng::ObjRef _bnPlay;
  eng::ObjRef _resultGroup;
  eng::ObjRef _fxHighScore;
  eng::CompRef<eng::Label> _textScore;
  eng::CompRef<eng::Label> _textRewardGold;
  eng::CompRef<eng::Label> _textResultScore;
  eng::CompRef<eng::Label> _txHighScore;
  eng::ObjRef uiBlock;
  eng::CompRef<eng::AudioSource> audio;
  std::vector<std::shared_ptr<eng::AudioClip>> _sound;
  eng::CompRef<eng::AudioSource> _voice;  // the words' voices, beside the game's own sounds
  LobbyLink _lobbyLink;

  int _score = 0;
  float _leftTime = _defultTime;
  int _matchCount = _defultGameRule;
  int _selectNum = kNoCard;
  eng::CompRef<MatchCard> _selectCard;
  int _highScore = 0;
  std::array<std::string, _defultGameRule> cardA;  // studied-language texts of the pairs
  std::array<std::string, _defultGameRule> cardB;  // learner's-language texts of the pairs
  std::array<int, _defultGameRule> _wordIds{};

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // The waiting state with a fresh face-down board.
  void GameReset();
  // The Play button: the clock starts.
  void GameStart();
  // A card's click.
  void SelectCard(MatchCard* card);
  // The backdrop on and the panel on screen / the backdrop off, the panel parked and hidden.
  void ShowMinigame();
  void HideMinigame();
  void PlaySound(int num);

 private:
  void CallWord();
  void ReshuffleCardPostion();
  void RemoveCards();
  eng::Task DelayHide();
  eng::Task ClearStage();
  eng::Task GameEnd();
  void ShowTime();
  void PlayVoice(const MatchCard& card);
};

}  // namespace qm
