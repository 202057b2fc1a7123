#pragma once
// The run of study days: consecutive local days whose study record (the questions the battles
// counted that day, under the day key) is above 0. The current run ends today, or yesterday
// while today has no record yet (the day is not over: the run is not broken before
// tomorrow); a day without a record before it ends it.
namespace qm::streak {

struct Run {
  int length = 0;  // days; 0 when there is no current run
  int first = 0;   // its first and last day (days::DayNumber), when length > 0
  int last = 0;
  bool Contains(int day) const { return length > 0 && day >= first && day <= last; }
};

// The longest run this looks back: some 27 years of daily study.
inline constexpr int kLongestRun = 10000;

bool Studied(int day);
Run Current(int today);

}  // namespace qm::streak
