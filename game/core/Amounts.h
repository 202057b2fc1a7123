#pragma once
// Every amount the game stores and adds to, multiplies or converts (gold, rubies, energy, the
// day's question count, the departure count, prices) goes through these helpers. Stored amounts
// are 32-bit: a result that would leave that range stops at its end instead of wrapping round,
// and a float becomes a whole number only through a range check.
#include <cmath>
#include <cstdint>
#include <limits>

namespace qm {

inline constexpr int kAmountMax = std::numeric_limits<int>::max();
inline constexpr int kAmountMin = std::numeric_limits<int>::min();

// held + amount, stopped at the 32-bit limits.
inline int SaturatingAdd(int held, long long amount) {
  // Both fit in 64 bits with room: an int and an amount kept inside +-2^62 cannot overflow.
  constexpr long long kReach = std::numeric_limits<long long>::max() / 2;
  const long long bounded = amount > kReach ? kReach : amount < -kReach ? -kReach : amount;
  const long long sum = static_cast<long long>(held) + bounded;
  return sum > kAmountMax ? kAmountMax : sum < kAmountMin ? kAmountMin : static_cast<int>(sum);
}

// a * b in 64 bits, stopped at the 64-bit limits (prices shown in full, whatever the level).
inline long long SaturatingMultiply(long long a, long long b) {
  long long product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  const bool negative = (a < 0) != (b < 0);
  return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
}

// The whole part of a float (toward zero), stopped at the 32-bit limits; 0 for NaN. Converting
// a float outside the int range directly is undefined, so no float becomes an amount otherwise.
inline int TruncatedToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(kAmountMax)) return kAmountMax;
  if (value <= static_cast<double>(kAmountMin)) return kAmountMin;
  return static_cast<int>(value);
}

}  // namespace qm
