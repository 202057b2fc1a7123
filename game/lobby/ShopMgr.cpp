/*
 * Sells energy and gold for rubies and pays out free rewards. The Call methods check the price and
 * warn the player, then the Buy methods go through Exchange, which takes the rubies and grants the
 * goods in one transaction before announcing them. Video rewards are counted in `_rubiesDue` while
 * they wait, so that leaving the lobby can still pay them.
 */
#include "game/lobby/ShopMgr.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/core/AdMobManager.h"
#include "game/core/Wallet.h"
#include "game/lobby/ApMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/util/SceneLookup.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

ShopMgr* ShopMgr::_shopMgr = nullptr;

ShopMgr::ShopMgr() {
  Handle("GetRewardRuby", &ShopMgr::GetRewardRuby);
  Handle("GetFreeRuby", &ShopMgr::GetFreeRuby);
}

void ShopMgr::Awake() {
  _shopMgr = this;
}

void ShopMgr::OnDestroy() {
  if (_shopMgr == this) _shopMgr = nullptr;
  // Leaving the lobby before a reward's second is up: the rubies are paid now.
  for (; _rubiesDue > 0; --_rubiesDue) {
    // Paying through the lobby keeps its copy and label in step; without it the rubies go straight
    // to the store.
    if (IntroMgr* intro = IntroMgr::_introMgr) {
      intro->SubmitEventRuby(kFreeRuby);
    } else {
      Wallet::AddToStored(Currency::Ruby, kFreeRuby);
    }
    Log::Info("Shop: {} rubies of a video paid as the lobby is left", kFreeRuby);
  }
}

// --- exchanges ---

bool ShopMgr::CanPay(int price) {
  IntroMgr* intro = IntroMgr::_introMgr;
  if (!intro) {
    Log::Error("Shop: no lobby controller to pay with");
    return false;
  }
  if (intro->_myRuby >= price) return true;
  intro->Object()->SendMessage("ShowWarningMessage", std::string(kLessAssetWarningMessage));
  return false;
}

void ShopMgr::CallBuyApByRuby() {
  if (CanPay(kApPack.price)) BuyApByRuby();
}
void ShopMgr::CallBuyGoldA() {
  if (CanPay(kGoldA.price)) BuyGoldA();
}
void ShopMgr::CallBuyGoldB() {
  if (CanPay(kGoldB.price)) BuyGoldB();
}

void ShopMgr::Exchange(const Offer& offer, void (*grant)(int amount)) {
  IntroMgr* intro = IntroMgr::_introMgr;
  // Checked again because the Buy methods can also be called without CanPay; in that case nothing
  // is taken.
  if (!intro || intro->_myRuby < offer.price) return;  // the caller has warned
  {
    // The block ends the transaction before the message and sound.
    keys::Transaction exchange;  // the rubies and what they buy, saved together
    intro->SpendRuby(offer.price);
    grant(offer.grant);
  }
  Announce(offer.message);
}

void ShopMgr::BuyApByRuby() {
  // Tested before Exchange, since the grant uses this pointer after the rubies have been spent.
  if (!ApMgr::_apMgr) {
    Log::Error("Shop: no energy manager to charge; nothing sold");
    return;
  }
  Exchange(kApPack, [](int points) { ApMgr::_apMgr->SubmitAp(points); });
}

void ShopMgr::BuyGoldA() {
  // Exchange has already made sure that the lobby controller exists when it calls this.
  Exchange(kGoldA, [](int gold) { IntroMgr::_introMgr->SubmitGold(gold); });
}

void ShopMgr::BuyGoldB() {
  Exchange(kGoldB, [](int gold) { IntroMgr::_introMgr->SubmitGold(gold); });
}

void ShopMgr::Announce(const std::string& message) {
  IntroMgr* intro = IntroMgr::_introMgr;
  if (!intro) return;
  intro->Object()->SendMessage("ShowInfoMessage", message);
  intro->EffectSoundPlay(Sfx::Reward);
}

// --- free rewards ---

void ShopMgr::CallGetFreeRuby() {
  if (AdMobManager* ads = AdMobManager::_adMobManager) {
    ads->ShowRewardAd();
  } else {
    Log::Info("Shop: no ad manager for the free rubies");
  }
}

void ShopMgr::CallGetFreeAp() {
  if (SceneObject* ads = FindNamed("Shop", "AdsGetGold")) ads->SendMessage("ShowAdStart");
}

Task ShopMgr::GetRewardRuby() {
  // Counted before the wait so that OnDestroy knows what is owed; two overlapping rewards make it
  // 2.
  ++_rubiesDue;
  co_await Wait(kRewardDelay);
  // Nothing is due any more if OnDestroy has already paid during the wait.
  if (_rubiesDue <= 0) co_return;
  --_rubiesDue;
  GetFreeRuby();
}

void ShopMgr::GetFreeRuby() {
  IntroMgr* intro = IntroMgr::_introMgr;
  if (!intro) {
    Log::Error("Shop: no lobby controller to pay the free rubies");
    return;
  }
  intro->SubmitEventRuby(kFreeRuby);
  Announce(kFreeRubyMessage);
}

void ShopMgr::GetFreeAp() {
  if (!ApMgr::_apMgr) {
    Log::Error("Shop: no energy manager for the free energy");
    return;
  }
  ApMgr::_apMgr->SubmitAp(1);
  Announce(kFreeApMessage);
}

}  // namespace qm
