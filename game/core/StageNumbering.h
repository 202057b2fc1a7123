#pragma once
// Stage numbers and the word ranges they ask, in one place: ordinary stages 0..136 in four
// stage groups, stage n asking the word ids 5n..5n+4, and the four infinite dungeons
// 100000..100003, each asking every word of its group.
#include <array>
#include <optional>

namespace qm::stages {

inline constexpr int kLastStage = 136;
inline constexpr int kGroupCount = 4;
inline constexpr int kInfiniteDungeonBase = 100000;
inline constexpr int kWordsPerStage = 5;
// Group g covers the word ids [kGroupFirstWord[g], kGroupEndWord[g]).
inline constexpr std::array<int, kGroupCount> kGroupFirstWord{0, 65, 140, 410};
inline constexpr std::array<int, kGroupCount> kGroupEndWord{65, 140, 410, 685};
// Words from this id on (groups C and D) are taught with their meanings and pronunciation;
// the letters and syllables before it are read aloud only.
inline constexpr int kFirstWordWithMeaning = kGroupFirstWord[2];
inline constexpr std::array<int, kGroupCount> kGroupFirstStage{0, 13, 28, 82};
inline constexpr std::array<int, kGroupCount> kGroupLastStage{12, 27, 81, 136};

struct WordRange {
  int min = 0;  // first word id, inclusive
  int max = 0;  // last word id, inclusive
};

constexpr bool IsOrdinaryStage(int stage) { return stage >= 0 && stage <= kLastStage; }
constexpr bool IsInfiniteDungeon(int stage) {
  return stage >= kInfiniteDungeonBase && stage < kInfiniteDungeonBase + kGroupCount;
}

// The words of ordinary stage n: 5n .. 5n + 4.
constexpr WordRange StageWords(int stage) {
  return {stage * kWordsPerStage, stage * kWordsPerStage + kWordsPerStage - 1};
}

// The words of infinite dungeon 100000 + k: all words of group k.
constexpr WordRange InfiniteDungeonWords(int stage) {
  const int k = stage - kInfiniteDungeonBase;
  return {kGroupFirstWord[k], kGroupEndWord[k] - 1};
}

}  // namespace qm::stages
