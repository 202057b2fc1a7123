#pragma once
// One card of the card-matching game: face-down (grey, no text) until it is picked, then it
// shows its word. A wrong pair turns back after 0.3 s; a matched pair stays up 0.3 s and
// goes. A card's latest turn wins: picking it again, or a new pair, replaces the turn a
// card is still showing, so a card never turns face-down while it is the one picked.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace qm {

class MatchCard : public eng::Behaviour {
 public:
  static constexpr const char* kTag = "MatchCard";
  static constexpr double kShowSeconds = 0.3;  // a pair's texts show this long

  MatchCard();

  int _cardId = 0;  // the pair id, 0..2: the two cards of one word share it
  eng::CompRef<eng::Sprite> bg;
  eng::CompRef<eng::Label> tx;
  std::string txString;  // the text the card shows when turned
  // Beyond the pair: which word the card carries, whether in the studied language (its
  // voice plays as it turns), and the pattern drawn on its back.
  int _wordId = 0;
  bool _isStudied = false;
  eng::ObjRef _back;
  bool _isMatched = false;

  void Awake() override;
  // Face-down: grey background, no text.
  void HidePic();
  // The card's own button: hands the card to the game.
  void ClickCard();
  // Turned as the first card of a pick.
  void FirstSelectCard();
  // The second card did not match: both show their texts, then turn face-down.
  void MissMatch();
  // A pair: both show their texts, can no longer be clicked, and go. (The card ignores its
  // clicks rather than disabling its button, which would draw it greyed, like a card that
  // lies face-down.)
  void CorrectMatch();

 private:
  void ShowText();
  eng::Task TurnBackLater();
  eng::Task RemoveLater();
};

}  // namespace qm
