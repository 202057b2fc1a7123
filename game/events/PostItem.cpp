/*
 * Shows one post and receives it on a click. PostMgr fills the post fields of a copied entry
 * before activating it; Start turns them into labels and an icon, and OnClick credits the gift,
 * stores the receipt, changes the look and reports to the mailbox, in that order. Crediting goes
 * by messages to the lobby or energy object, so no balance is changed directly here.
 */
#include "game/events/PostItem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/NumberFormat.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "game/core/PlayerKeys.h"
#include "game/events/PostMgr.h"
#include "game/events/TypewriterEffect.h"
#include "game/util/SceneLookup.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

void PostItem::Start() {
  _confirmed = false;
  _bnBg = Object()->GetComponent<Sprite>();
  SetText(_labelItemName, "[" + _postName + "]");
  if (Label* info = _labelItemInfo.Get()) {
    // The body breaks at blanks into lines that fit its label.
    info->SetText(TypewriterEffect::Wrapped(_postInfo, LayoutRect::Of(info->Object())._width,
                                            info->_fontSize, info->_bold));
  }
  if (_postReward > 0) SetText(_labelReward, FormatGrouped(_postReward));
  const int slot = IconSlotOf(_postKind);
  // Slot -1 matches no icon; icons of other slots are left as they are, not switched off.
  for (int s = 0; s < kIconSlots; ++s) {
    if (s == slot) SetActive(_rewardIcon[s], true);
  }
}

void PostItem::OnClick() {
  if (_confirmed) return;  // received already: a second click credits nothing
  // Set before any message goes out, so that a click arriving during the crediting is turned away
  // too.
  _confirmed = true;
  {
    keys::Transaction receiving;  // the gift and the receipt are saved together
    GetPostReward();
    // Stored for a notice as well: PostMgr::CallPost leaves out posts that have this key, so the
    // entry does not return with the next list.
    keys::PostKey(_postId).Set(1);
  }
  ShowReceived();
  if (PostMgr* mailbox = PostMgr::_postMgr) {
    mailbox->Object()->SendMessage("ConfirmPost");
  } else {
    Log::Info("Mailbox: no mailbox to tell that post {} was received", _postId);
  }
}

void PostItem::GetPostReward() {
  // PostMgr filters on the same condition when listing; this repeats it against the player id
  // stored at the moment of the click.
  if (IsAddressed(_postKind) && keys::kUserId.Get() != _postUserId) {
    Log::Info("Mailbox: post {} is addressed to another player; nothing is credited", _postId);
    return;
  }
  const Gift gift = GiftOf(_postKind);
  if (gift == Gift::None) return;
  if (_postReward < 0) {
    Log::Warn("Mailbox: post {} carries a negative reward ({}); nothing is credited", _postId,
              _postReward);
    return;
  }
  SceneObject* lobby = _lobbyController.Get();
  if (gift == Gift::Energy) {
    SceneObject* energy = _energyController.Get();
    if (energy) {
      energy->SendMessage("SubmitAp", _postReward);
    } else {
      Log::Error("Mailbox: no energy manager to credit post {}", _postId);
    }
  } else if (lobby) {
    // Only gold or rubies get here: None returned above and Energy took the first branch.
    lobby->SendMessage(gift == Gift::Gold ? "SubmitGold" : "SubmitEventRuby", _postReward);
  } else {
    Log::Error("Mailbox: no lobby controller to credit post {}", _postId);
  }
  if (lobby) {
    lobby->SendMessage("ShowInfoMessage", RewardMessage(gift, _postReward));
    lobby->SendMessage("EffectSoundPlay", static_cast<int>(Sfx::Reward));
  }
}

void PostItem::ShowReceived() {
  SetActive(_bnGetReward, false);
  if (Sprite* bg = _bnBg.Get()) bg->_spriteName = kReceivedSprite;
}

PostItem::Gift PostItem::GiftOf(int kind) {
  switch (kind) {
    case 1:
    case 11: return Gift::Gold;
    case 2:
    case 12: return Gift::Ruby;
    case 3:
    case 13: return Gift::Energy;
    default: return Gift::None;
  }
}

int PostItem::IconSlotOf(int kind) {
  if (kind >= 0 && kind < kIconSlots) return kind;
  // Addressed kinds share the icons of the general ones: 12 gives slot 2, while 4 to 9 and
  // anything from 14 up give -1.
  if (kind >= 10 && kind < 10 + kIconSlots) return kind - 10;
  return -1;
}

std::string PostItem::RewardMessage(Gift gift, int reward) {
  switch (gift) {
    case Gift::Gold: return "Charged " + FormatGrouped(reward) + " Gold.";
    case Gift::Ruby: return "Charged " + std::to_string(reward) + " Rubies.";
    case Gift::Energy: return "Charged " + std::to_string(reward) + " Energies.";
    case Gift::None: break;
  }
  return "";
}

}  // namespace qm
