#pragma once
// The answer timer's option: the answer time the battle computes (4.5 s plus the hero's time
// ability) as it is, half as long again, twice as long, or no timer at all. Without a timer
// no time-out comes and no answer is critical (so the daily goal of critical hits cannot
// advance); stars still count the blows taken. Stored as "AnswerTime" 0 .. 3; anything else
// reads as the normal time.
#include <optional>

#include "game/core/PlayerKeys.h"

namespace qm {

enum class AnswerTime { Normal = 0, OneAndAHalf = 1, Double = 2, Untimed = 3 };

namespace answertime {

inline constexpr int kOptionCount = 4;

inline AnswerTime Stored() {
  const int v = keys::kAnswerTime.Get();
  return v >= 0 && v < kOptionCount ? static_cast<AnswerTime>(v) : AnswerTime::Normal;
}

inline void Store(AnswerTime option) {
  keys::kAnswerTime.Set(static_cast<int>(option));
}

// The option after `option`, in the order the control steps through them.
inline AnswerTime Next(AnswerTime option) {
  return static_cast<AnswerTime>((static_cast<int>(option) + 1) % kOptionCount);
}

// The seconds to answer, from the battle's own time; nullopt without a timer.
inline std::optional<float> Seconds(AnswerTime option, float battleTime) {
  switch (option) {
    case AnswerTime::Normal:
      return battleTime;
    case AnswerTime::OneAndAHalf:
      return battleTime * 1.5f;
    case AnswerTime::Double:
      return battleTime * 2;
    case AnswerTime::Untimed:
      return std::nullopt;
  }
  return battleTime;
}

}  // namespace answertime
}  // namespace qm
