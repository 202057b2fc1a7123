/*
 * Maps each currency to its store key and funnels the changes through a few small steps. Spend
 * calls Add with the negated price, and Add calls Set, which writes memory and store together. The
 * stored variants load the amount into a local and pass that as the held copy.
 */
#include "game/core/Wallet.h"

#include "game/core/Amounts.h"

namespace qm {

const keys::IntKey& Wallet::KeyOf(Currency currency) {
  switch (currency) {
    case Currency::Gold:
      return keys::kMyGold;
    case Currency::Ruby:
      return keys::kMyRuby;
    case Currency::Energy:
      break;
  }
  // Energy leaves the switch and lands here, so every path returns a key.
  return keys::kUserAp;
}

int Wallet::Stored(Currency currency) {
  return KeyOf(currency).Get();
}

void Wallet::Add(Currency currency, int& held, long long amount) {
  Set(currency, held, SaturatingAdd(held, amount));
}

bool Wallet::Spend(Currency currency, int& held, long long price) {
  // A price equal to the amount held is accepted and leaves 0.
  if (held < price) return false;
  Add(currency, held, -price);
  return true;
}

void Wallet::Set(Currency currency, int& held, int amount) {
  held = amount;
  KeyOf(currency).Set(held);
}

int Wallet::AddToStored(Currency currency, long long amount) {
  int stored = Stored(currency);
  Add(currency, stored, amount);
  return stored;
}

bool Wallet::SpendStored(Currency currency, long long price) {
  int stored = Stored(currency);
  return Spend(currency, stored, price);
}

void Wallet::SetStored(Currency currency, int amount) {
  KeyOf(currency).Set(amount);
}

}  // namespace qm
