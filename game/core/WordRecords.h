#pragma once
// What the game knows of the player and each word: how often it was asked and answered right,
// when it was last answered and whether that answer was critical, and where it stands in the
// spaced review (a Leitner schedule of six boxes). Every battle answer updates the word's
// record; the lobby lists the records, draws the day's review from them and keeps the
// bookmarked words.
//
// A record is one short text under its own key ("WordRecord_<id>": asked, right, time of the
// last answer, critical flag, box, due day, last review day, comma-separated), so an answer
// writes exactly one key of a few dozen bytes however many words have records.
//
// The schedule: a word enters box 1 with its first answer and is due the next day. A right
// answer on a word that is due moves it one box up and makes it due 1, 2, 4, 8, 16 or 32 days
// later (box 1 to 6; box 6 stays at 32); a right answer before the word is due counts in its
// record but moves nothing (answering a word twice in one day does not skip a step). A wrong
// answer or a time-out sends it back to box 1, due the next day.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/PlayerKeys.h"

namespace qm {

enum class WordState { New, Learning, Known };

struct WordRecord {
  int asked = 0;
  int right = 0;
  long long lastAnswer = 0;   // local clock, seconds since the epoch; 0: never answered
  bool lastCritical = false;  // the last answer was right within the first 30 % of the time
  int box = 0;                // 0 until first answered; then 1 .. 6
  int dueDay = 0;             // the day (days::DayNumber) from which the word is due
  int reviewDay = 0;          // the last day it was answered in a review battle; 0: never

  bool operator==(const WordRecord&) const = default;
  WordState State() const;
  bool DueOn(int day) const { return box > 0 && dueDay <= day; }
};

namespace records {

inline constexpr int kWordCount = keys::kWordRecordCount;
inline constexpr int kBoxCount = 6;
// Days until a word of box b (1 .. 6) is due again.
inline constexpr std::array<int, kBoxCount> kBoxDays{1, 2, 4, 8, 16, 32};
// From this box on a word counts as known: it was right on four spaced days in a row.
inline constexpr int kKnownBox = 4;
// The most words the review takes in one day.
inline constexpr int kReviewsPerDay = 20;

// The record text and back; nullopt for a text that is not one (the record is then new).
std::string Encode(const WordRecord& record);
std::optional<WordRecord> Decode(std::string_view text);

// The stored record of a word (a new one when there is none or it cannot be read).
WordRecord Read(int wordId);
void Write(int wordId, const WordRecord& record);

// One answer: the counts, its time, whether it was critical, and the schedule's step.
WordRecord Answered(WordRecord record, bool right, bool critical, long long now, int today,
                    bool inReview);
// The same on the stored record of a word, at the local clock's time: one key written.
void RecordAnswer(int wordId, bool right, bool critical, bool inReview);

// Whether word a is weaker than word b: the lower share of right answers (counted from a
// start of one right in two, so one lucky answer does not make a word strong), then the lower
// box, then the longer since it was answered, then the lower id.
bool Weaker(int a, const WordRecord& ra, int b, const WordRecord& rb);
// The ids sorted weakest first.
void SortWeakestFirst(std::vector<int>& ids);

// Whether the word's stage may be played: its group is open (bought, or the first) and the
// stage itself is not locked. A restore of an older save can lock what records remember.
bool Playable(int wordId);
// How many words were answered in review battles on the day.
int ReviewedOn(int day);
// The review of the day: the due words of playable stages, the longest overdue first, then
// the lower box, then the weaker, no more than what is left of the day's kReviewsPerDay.
std::vector<int> DueForReview(int today);

// A study battle needs two words: a set of fewer is filled with the weakest other words of
// `pool` (the words of the battle it came from).
std::vector<int> AtLeastTwo(std::vector<int> words, const std::vector<int>& pool);
// The ids first .. last.
std::vector<int> Range(int first, int last);

// --- bookmarks ("BookmarkWords": the ids in the order they were bookmarked) ---
std::vector<int> Bookmarks();
bool IsBookmarked(int wordId);
void SetBookmarked(int wordId, bool on);

}  // namespace records
}  // namespace qm
