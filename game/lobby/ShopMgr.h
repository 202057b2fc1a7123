#pragma once
// The lobby shop: rubies exchanged for energy or gold, and free rubies for a rewarded video of
// either ad network. Each completed offer shows the information box and plays the reward
// sound. Exchanges are repeatable, each press checked against the rubies held at that press;
// too few rubies shows the warning and changes nothing.
//
// A first-network video's rubies arrive a second after its reward; rubies still due when the
// lobby is left (a stage entered within that second) are paid as it goes, never lost.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

namespace qm {

class ShopMgr : public eng::Behaviour {
 public:
  static constexpr const char* kLessAssetWarningMessage =
      "You don't have enough gold coins or ruby.";
  struct Offer {
    int price;  // rubies
    int grant;  // energy points or gold
    const char* message;
  };
  static constexpr Offer kApPack{10, 10, "Charged 10 Energies."};
  static constexpr Offer kGoldA{30, 10000, "Charged 10,000 Golds"};
  static constexpr Offer kGoldB{300, 150000, "Charged 150,000 Golds"};
  static constexpr int kFreeRuby = 3;
  static constexpr const char* kFreeRubyMessage = "Charged 3 Ruby.";
  static constexpr const char* kFreeApMessage = "Charged 1 Energy.";
  static constexpr double kRewardDelay = 1;  // seconds from a first-network reward to the rubies

  ShopMgr();

  static ShopMgr* _shopMgr;

  void Awake() override;
  void OnDestroy() override;

  // --- the shop's controls ---
  void CallBuyApByRuby();
  void CallBuyGoldA();
  void CallBuyGoldB();
  // A rewarded video of the first network (its reward comes back as "GetRewardRuby").
  void CallGetFreeRuby();
  // A rewarded video of the second network, through its manager "AdsGetGold".
  void CallGetFreeAp();

  // --- the grants ---
  void BuyApByRuby();
  void BuyGoldA();
  void BuyGoldB();
  // Waits a second, then pays the free rubies (also the named message "GetRewardRuby").
  eng::Task GetRewardRuby();
  // 3 rubies, the information box and the reward sound (also the named message "GetFreeRuby").
  void GetFreeRuby();
  // One energy point (no control of the shop offers it).
  void GetFreeAp();

 private:
  bool CanPay(int price);
  void Exchange(const Offer& offer, void (*grant)(int amount));
  void Announce(const std::string& message);
  int _rubiesDue = 0;  // first-network rewards whose rubies are not yet paid
};

}  // namespace qm
