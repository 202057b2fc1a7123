#pragma once
// Amounts held in the store (gold, rubies, energy) are 32-bit: an addition that would leave
// that range stops at its end instead of wrapping round.
#include <algorithm>
#include <limits>

namespace qm {

inline int SaturatingAdd(int held, long long amount) {
  const long long sum = static_cast<long long>(held) + amount;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace qm
