#pragma once
// The princess's letters in the lobby. When the lobby starts, the first stage group whose
// last stage is cleared and whose gift has not been taken gives the pending letter, and the
// letter icon shows. The icon opens letter 0, 1 or 2 (a panel with her message); closing the
// letter pays its gift, 1440, 3240 or 9720 gold, once. For group D it opens the princess
// event scene instead, which counts as taken only when played to its end. A letter closed
// makes room for the next one at the next lobby visit.
//
// The letter panel has no state of the back key's own: it declares itself as the popup
// "PrincessMessage" (closed by "Bn_Close_PrincessMessage", which pays like a touch) and
// reports opening and closing to the back key.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
}

namespace qm {

class PrincessPost : public eng::Behaviour {
 public:
  static constexpr int kLetterCount = 3;
  static constexpr int kEventId = 3;  // the pending "letter" of group D: the event
  static constexpr int kGoldPerStage = 120;
  static constexpr const char* kEventScene = "Princess_Event";
  static constexpr const char* kPopupName = "PrincessMessage";
  static constexpr const char* kCloseControl = "Bn_Close_PrincessMessage";

  PrincessPost();

  eng::ObjRef postIcon;            // the lobby's letter icon
  eng::ObjRef uiPrincessMessage;   // the letter panel
  eng::CompRef<eng::Label> message;  // the letter's text
  eng::CompRef<eng::Label> _labelGift;  // the gift line under the letter
  std::array<std::string, kLetterCount> postText;
  int messageId = -1;  // 0 to 2 a letter, 3 the event; -1 none pending
  static constexpr std::array<int, 4> dungeonGroupLastStageNum = {12, 27, 81, 136};
  eng::ObjRef _lobbyController;  // "SubmitGold", messages, sounds
  eng::ObjRef _backKey;          // "PopupOn" / "PopupOff"

  void Awake() override;
  void Start() override;

  // Picks the pending letter and shows the icon for it.
  void CheckMessage();
  // The icon: opens the letter, or goes to the event.
  void ShowMessage();
  // The letter's close control: parks the letter and pays its gift, once per opening.
  void CloseMessage();

  // The three letters of the story document: the Text of Letter_0 .. Letter_2 (one missing is
  // empty, and logged).
  static std::array<std::string, kLetterCount> ReadLetters(const std::string& storyDocument);
  // The gold that letter g pays.
  static int GiftOf(int letter) { return dungeonGroupLastStageNum[letter] * kGoldPerStage; }

 private:
  bool _letterOpen = false;  // a letter is shown and its gift not yet paid
  bool _toEvent = false;     // the event scene is on its way
  void TellBackKey(const char* handler);
};

}  // namespace qm
