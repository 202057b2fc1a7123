#pragma once
// Seeded uniform random numbers; one stream per engine, so a seed repeats a whole run.
#include <cstdint>
#include <random>

namespace eng {

class RandomStream {
 public:
  explicit RandomStream(std::uint64_t seed) : _gen(seed) {}
  void Reseed(std::uint64_t seed) { _gen.seed(seed); }
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [min, max], both ends inclusive.
  float Range(float min, float max);
  // Uniform float in [0, 1].
  float Value() { return Range(0.f, 1.f); }

 private:
  std::mt19937_64 _gen;
};

class Random {
 public:
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float min, float max);
  static float Value();
};

}  // namespace eng
