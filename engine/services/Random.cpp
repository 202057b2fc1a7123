/*
 * Draws integers and floats from a seeded generator; the static calls forward to the current
 * engine's stream, so their callers share one sequence and the order of draws matters.
 */
#include "engine/services/Random.h"

#include "engine/core/Engine.h"

namespace eng {

int RandomStream::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(_gen);
}

float RandomStream::Range(float min, float max) {
  if (max <= min) return min;
  // Draw on a fine integer grid so both ends are reachable.
  constexpr std::uint32_t kSteps = 1u << 24;
  // Each integer up to 2^24 is exact in a float, so the top draw divides to exactly 1.
  std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
  return min + (max - min) * (static_cast<float>(d(_gen)) / static_cast<float>(kSteps));
}

int Random::Range(int minInclusive, int maxExclusive) {
  return Engine::Current().GetRandom().Range(minInclusive, maxExclusive);
}
float Random::Range(float min, float max) { return Engine::Current().GetRandom().Range(min, max); }
float Random::Value() { return Engine::Current().GetRandom().Value(); }

}  // namespace eng
