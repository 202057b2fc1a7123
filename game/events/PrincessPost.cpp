/*
 * Offers the player one pending letter with a gift of gold at a time, or a way into the event
 * scene, once a dungeon group's last stage is cleared. CheckMessage picks the pending one into
 * messageId, which ShowMessage opens and CloseMessage pays out. _letterOpen links those two, so
 * that one opening is paid once. ReadLetters stands apart and turns a story document into letter
 * texts.
 */
#include "game/events/PrincessPost.h"

#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/services/NumberFormat.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpringPosition.h"
#include "game/core/PlayerKeys.h"
#include "game/util/SceneLookup.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

namespace {

constexpr Vec3 kLetterShown{0, 0, 0};
constexpr Vec3 kLetterParked{-2000, 0, 0};

}  // namespace

PrincessPost::PrincessPost() {
  Handle("ShowMessage", &PrincessPost::ShowMessage);
  Handle("CloseMessage", &PrincessPost::CloseMessage);
}

void PrincessPost::Awake() {
  // The four gift keys are made together, the first time the lobby finds the first missing.
  if (!keys::GetClearRewardKey(0).Has()) {
    // One transaction covers all the keys, so testing key 0 alone tells whether the others exist.
    keys::Transaction creating;
    for (int g = 0; g < keys::kClearRewardCount; ++g) {
      keys::GetClearRewardKey(g).Set(keys::GetClearRewardKey(g).WhenAbsent());
    }
  }
}

void PrincessPost::Start() {
  CheckMessage();
}

void PrincessPost::CheckMessage() {
  messageId = -1;
  for (int g = 0; g < static_cast<int>(dungeonGroupLastStageNum.size()); ++g) {
    const bool cleared = keys::StageKey(dungeonGroupLastStageNum[g]).Get() > 0;
    // The lowest group wins: with groups 0 and 1 cleared and gift 0 already taken, messageId
    // becomes 1; with nothing pending it stays -1.
    if (cleared && keys::GetClearRewardKey(g).Get() == 0) {
      messageId = g;
      break;
    }
  }
  SetActive(postIcon, messageId >= 0);
}

void PrincessPost::ShowMessage() {
  if (messageId == kEventId) {
    if (_toEvent) return;
    _toEvent = true;
    // A load that fails clears the flag again, so the button can be pressed once more.
    if (!Scenes::Load(kEventScene)) _toEvent = false;
    return;
  }
  // The range is checked before messageId is used as an index into postText.
  if (messageId < 0 || messageId >= kLetterCount || _letterOpen) return;
  // CloseMessage leaves messageId as it is, so a taken letter has to be recognised by its key.
  if (keys::GetClearRewardKey(messageId).Get() != 0) return;  // taken: it does not open again
  _letterOpen = true;
  SetText(message, postText[messageId]);
  SetText(_labelGift, FormatGrouped(GiftOf(messageId)));
  if (SceneObject* panel = uiPrincessMessage.Get()) SpringPosition::Begin(panel, kLetterShown);
  SetActive(postIcon, false);
  TellBackKey("PopupOn");
}

void PrincessPost::CloseMessage() {
  // Only an open letter pays: a second click, or the back key during the glide, finds it
  // closed already.
  if (!_letterOpen) return;
  _letterOpen = false;
  if (SceneObject* panel = uiPrincessMessage.Get()) SpringPosition::Begin(panel, kLetterParked);
  TellBackKey("PopupOff");
  // The gift is paid on closing, not on opening: until then its key stays 0 and CheckMessage would
  // find the letter again.
  const int gold = GiftOf(messageId);
  {
    keys::Transaction paying;  // the gold and the taken gift are saved together
    if (SceneObject* lobby = _lobbyController.Get()) {
      lobby->SendMessage("SubmitGold", gold);
    } else {
      Log::Error("Letters: no lobby controller to pay the gift of letter {}", messageId);
    }
    keys::GetClearRewardKey(messageId).Set(1);
  }
  if (SceneObject* lobby = _lobbyController.Get()) {
    lobby->SendMessage("ShowInfoMessage", "Charged " + std::to_string(gold) + " Golds");
    lobby->SendMessage("EffectSoundPlay", static_cast<int>(Sfx::Reward));
  }
}

std::array<std::string, PrincessPost::kLetterCount> PrincessPost::ReadLetters(
    const std::string& storyDocument) {
  std::array<std::string, kLetterCount> letters;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_string(storyDocument.c_str());
  if (!parsed) {
    Log::Error("Letters: the story document does not read ({}); the letters are empty",
               parsed.description());
    return letters;
  }
  for (int g = 0; g < kLetterCount; ++g) {
    const std::string name = "Letter_" + std::to_string(g);
    // pugixml lookups on a missing node or attribute give empty handles, so the chain needs no
    // tests between its steps; a missing letter becomes an empty text and the loop goes on.
    const pugi::xml_attribute text = doc.child("rows").child(name.c_str()).attribute("Text");
    if (!text) Log::Error("Letters: the story document has no {}", name);
    letters[g] = text.value();
  }
  return letters;
}

void PrincessPost::TellBackKey(const char* handler) {
  if (SceneObject* keys = _backKey.Get()) {
    keys->SendMessage(handler, std::string(kPopupName));
  } else {
    Log::Info("Letters: no back key to tell '{}'", handler);
  }
}

}  // namespace qm
