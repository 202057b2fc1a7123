/*
 * Finds the current run by stepping back from today, with one store read per day tested.
 */
#include "game/core/StudyStreak.h"

#include "game/core/DayNumber.h"
#include "game/core/PlayerKeys.h"

namespace qm::streak {

bool Studied(int day) {
  const days::Date d = days::DateOf(day);
  return keys::DayKey(d.year, d.month, d.day).Get() > 0;
}

Run Current(int today) {
  int last = today;
  if (!Studied(last)) --last;
  if (!Studied(last)) return {};
  // With day 100 as an unstudied today and only 97 to 99 studied, the result is {3, 97, 99}.
  int first = last;
  while (last - first + 1 < kLongestRun && Studied(first - 1)) --first;
  return {last - first + 1, first, last};
}

}  // namespace qm::streak
