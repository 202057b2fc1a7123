#pragma once
// One mailbox entry: a post's name in brackets, its body, its reward with the icon of its
// kind, and the receive marker. A click receives it once: the gift of its kind is credited
// through the lobby (gold, rubies, energy) with a message and the reward sound, its receipt
// is stored under "Post_" + its id, and it takes the received look.
//
// Kinds: 0 and 10 notices; 1, 2, 3 gold, rubies, energy for everybody; 11, 12, 13 the same for
// the player whose id the post names; any other kind a notice without an icon. A gift whose
// reward is negative credits nothing (an operator's typo must not take a player's gold); the
// post is still received.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace qm {

class PostItem : public eng::Behaviour {
 public:
  static constexpr int kIconSlots = 4;
  static constexpr const char* kReceivedSprite = "Window_05";

  bool _confirmed = false;  // received since the list was built
  eng::ObjRef _bnGetReward;  // the receive marker
  eng::CompRef<eng::Label> _labelItemName, _labelItemInfo, _labelReward;
  std::array<eng::ObjRef, kIconSlots> _rewardIcon;  // by icon slot
  eng::CompRef<eng::Sprite> _bnBg;                 // the entry's own background
  eng::ObjRef _lobbyController;                    // "SubmitGold", messages, sounds
  eng::ObjRef _energyController;                   // "SubmitAp"

  int _postId = 0, _postKind = 0, _postReward = 0;
  std::string _postName, _postInfo, _postUserId;

  void Start() override;
  // The entry's click: receives the post, once.
  void OnClick();
  // Credits the gift of the post's kind, with its message and sound.
  void GetPostReward();

  // --- the kinds ---
  enum class Gift { None, Gold, Ruby, Energy };
  static Gift GiftOf(int kind);
  // 0 to 3, or -1 for a kind without an icon.
  static int IconSlotOf(int kind);
  // Kinds 11 to 13 go only to the player whose id the post names.
  static bool IsAddressed(int kind) { return kind >= 11 && kind <= 13; }
  // "Charged 1,500 Gold.", "Charged 1500 Rubies.", "Charged 1500 Energies.".
  static std::string RewardMessage(Gift gift, int reward);

 private:
  void ShowReceived();
};

}  // namespace qm
