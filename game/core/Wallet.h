#pragma once
// Gold, rubies and energy change here and nowhere else: additions are bounded (the sum is
// taken in 64 bits and stops at the 32-bit limits instead of wrapping), spending refuses when
// less is held than the price and says so by its return value, and every change is stored at
// once. Labels are not the wallet's business: its callers refresh them where they always did.
//
// Two kinds of holder use it. A controller that works on an in-memory copy (the lobby loads
// its copies when it becomes active and keeps them from then on) passes that copy, which
// changes together with the store. A controller that keeps no copy (the battle's payments)
// changes the stored amount itself.
#include "game/core/PlayerKeys.h"

namespace qm {

enum class Currency { Gold, Ruby, Energy };

class Wallet {
 public:
  // The store key that holds the currency: "MyGold", "MyRuby", "UserAp".
  static const keys::IntKey& KeyOf(Currency currency);
  static int Stored(Currency currency);

  // --- an amount held in memory, stored with every change ---
  static void Add(Currency currency, int& held, long long amount);
  // False, and nothing changes, when held is below price.
  static bool Spend(Currency currency, int& held, long long price);
  static void Set(Currency currency, int& held, int amount);

  // --- the stored amount itself ---
  // Returns the new stored amount.
  static int AddToStored(Currency currency, long long amount);
  // False, and nothing changes, when the stored amount is below price.
  static bool SpendStored(Currency currency, long long price);
  static void SetStored(Currency currency, int amount);
};

}  // namespace qm
