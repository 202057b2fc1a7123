/*
 * Runs the turning of one card: a click goes to the card game, which answers through the named
 * messages, and each answer shows the word and may start a timed step. The handlers first stop any
 * running step, so at most one timer decides what happens to the card next.
 */
#include "game/minigames/MatchCard.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/minigames/Minigame_MatchPic.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

namespace {
constexpr Color kFaceDown{0.75f, 0.75f, 0.75f, 1};
constexpr Color kFaceUp{1, 1, 1, 1};
}  // namespace

MatchCard::MatchCard() {
  Handle("HidePic", &MatchCard::HidePic);
  Handle("FirstSelectCard", &MatchCard::FirstSelectCard);
  Handle("MissMatch", &MatchCard::MissMatch);
  Handle("CorrectMatch", &MatchCard::CorrectMatch);
}

void MatchCard::Awake() {
  bg = Object()->GetComponent<Sprite>();
  HidePic();
}

void MatchCard::HidePic() {
  if (Sprite* image = bg.Get()) image->_color = kFaceDown;
  SetText(tx, "");
  SetActive(_back, true);
}

void MatchCard::ShowText() {
  SetText(tx, txString);
  if (Sprite* image = bg.Get()) image->_color = kFaceUp;
  SetActive(_back, false);
}

void MatchCard::ClickCard() {
  // A matched card stays in the scene for 0.3 s before it is destroyed, and this flag keeps it
  // from being picked meanwhile.
  if (_isMatched) return;
  if (Minigame_MatchPic* game = Minigame_MatchPic::_minigameMatchPic) {
    game->SelectCard(this);
  } else {
    Log::Info("Card '{}': no card game to pick it", Object()->Name());
  }
}

void MatchCard::FirstSelectCard() {
  StopAllCoroutines();  // a wrong pair's turn-back in progress would hide the picked card
  ShowText();
}

void MatchCard::MissMatch() {
  // Without this, an earlier turn-back still waiting would hide the text before its full 0.3 s.
  StopAllCoroutines();
  ShowText();
  StartCoroutine(TurnBackLater());
}

void MatchCard::CorrectMatch() {
  StopAllCoroutines();
  ShowText();
  _isMatched = true;
  StartCoroutine(RemoveLater());
}

Task MatchCard::TurnBackLater() {
  co_await Wait(kShowSeconds);
  HidePic();
}

Task MatchCard::RemoveLater() {
  co_await Wait(kShowSeconds);
  Object()->Tree().Destroy(Object());
}

}  // namespace qm
